import QtQuick
import QtQuick.Controls

// The circled "i" of a panel header that opens the panel's help sheet.
Button {
    id: control
    readonly property string helpText: Lang.t("Mehr Informationen anzeigen", "Show more information")

    flat: true
    padding: 0
    hoverEnabled: true
    implicitWidth: 18
    implicitHeight: 18
    contentItem: Icon {
        name: "info.circle"
        size: 16
        color: Theme.accentBlue
    }
    background: Item {}
    ToolTip.visible: hovered
    ToolTip.delay: 500
    ToolTip.text: helpText
    FocusRing { control: control; radius: 11 }
}

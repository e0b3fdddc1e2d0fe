import QtQuick
import Collatix
import QtQuick.Layouts

// Whether an item is installed, and the button that installs it (again).
RowLayout {
    id: row
    property bool installed: false
    property string buttonText: ""
    property bool busy: false
    signal installRequested()

    spacing: 12
    Text {
        objectName: "installStatus"
        text: row.installed ? Lang.t("✅ Installiert", "✅ Installed") : Lang.t("Nicht installiert", "Not installed")
        font.family: Theme.captionFont.family
        font.pixelSize: Theme.captionFont.pixelSize
        font.weight: Font.Medium
        color: row.installed ? Theme.accentGreen : Theme.textTertiary
    }
    Item { Layout.fillWidth: true }
    StandardButtonStyle {
        objectName: "installButton"
        iconName: row.installed ? "arrow.clockwise" : "square.and.arrow.down"
        text: row.buttonText
        // One installation at a time: its unzip lets the window take clicks.
        enabled: !row.busy
        onClicked: row.installRequested()
    }
}

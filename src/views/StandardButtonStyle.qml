import QtQuick
import QtQuick.Controls

// The grey button of the settings sheet. Disabled it is dimmed, as Qt draws
// disabled controls, so that it does not look clickable.
Button {
    id: control
    // An optional symbol before the text.
    property string iconName: ""

    leftPadding: 12
    rightPadding: 12
    topPadding: 6
    bottomPadding: 6
    font: Theme.captionFont
    hoverEnabled: false

    contentItem: Row {
        spacing: 8
        Icon {
            visible: control.iconName.length > 0
            name: control.iconName
            size: control.font.pixelSize
            color: Theme.buttonLabel
            anchors.verticalCenter: parent.verticalCenter
        }
        Text {
            text: control.text
            font: control.font
            color: Theme.buttonLabel
            anchors.verticalCenter: parent.verticalCenter
        }
    }
    background: Rectangle {
        radius: 4
        color: Theme.standardButtonFill
    }
    scale: control.pressed ? 0.98 : 1.0
    opacity: control.enabled ? 1.0 : 0.5
    Behavior on scale {
        NumberAnimation { duration: 100; easing.type: Easing.InOutQuad }
    }
    FocusRing { control: control; radius: 6 }
}

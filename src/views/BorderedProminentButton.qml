import QtQuick
import QtQuick.Controls

// The platform's bordered prominent button: filled with its tint, white label.
Button {
    id: control
    property color tint: Theme.accentBlue
    font: Theme.captionFont
    leftPadding: 14
    rightPadding: 14
    topPadding: 5
    bottomPadding: 5
    contentItem: Text {
        text: control.text
        font: control.font
        color: Theme.white
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }
    background: Rectangle {
        radius: 6
        color: control.tint
        opacity: control.pressed ? 0.8 : 1
    }
    opacity: enabled ? 1 : 0.4
    FocusRing { control: control; radius: 8 }
}

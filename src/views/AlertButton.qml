import QtQuick
import QtQuick.Controls

// A button of the themed alert: white text on the prominent fill for the default
// button, on the standard fill for the others.
Button {
    id: control
    property bool isDefault: false

    font: Theme.captionFont
    leftPadding: 14
    rightPadding: 14
    topPadding: 6
    bottomPadding: 6
    contentItem: Text {
        text: control.text
        font: control.font
        color: Theme.white
        horizontalAlignment: Text.AlignHCenter
    }
    background: Rectangle {
        radius: 6
        color: control.isDefault ? Theme.prominentButtonFill : Theme.standardButtonFill
        opacity: control.pressed ? 0.8 : 1
    }
    FocusRing { control: control; radius: 8 }
}

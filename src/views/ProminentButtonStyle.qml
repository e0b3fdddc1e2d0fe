import QtQuick
import QtQuick.Controls

// The blue button of the description editors. `isEnabled` only changes the drawing;
// whether the button reacts is the caller's `enabled`.
Button {
    id: control
    property bool isEnabled: true

    leftPadding: 20
    rightPadding: 20
    topPadding: 10
    bottomPadding: 10
    font: Theme.captionFont
    hoverEnabled: false

    contentItem: Text {
        text: control.text
        font: control.font
        color: Theme.buttonLabel
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
    }
    background: Rectangle {
        radius: 8
        color: control.isEnabled ? Theme.prominentButtonFill : Theme.prominentButtonDisabledFill
    }
    scale: control.pressed && control.isEnabled ? 0.98 : 1.0
    opacity: control.isEnabled ? 1.0 : 0.7
    Behavior on scale {
        NumberAnimation { duration: 100; easing.type: Easing.InOutQuad }
    }
    FocusRing { control: control; radius: 10 }
}

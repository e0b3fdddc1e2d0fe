import QtQuick
import QtQuick.Controls

// A linear bar in the accent colour; its value is the filled share from 0 to 1.
ProgressBar {
    id: control
    from: 0
    to: 1
    implicitWidth: 200
    background: Rectangle {
        implicitWidth: 200
        implicitHeight: 6
        radius: 3
        color: Qt.rgba(1, 1, 1, 0.15)
    }
    contentItem: Item {
        implicitWidth: 200
        implicitHeight: 6
        Rectangle {
            width: control.visualPosition * parent.width
            height: parent.height
            radius: 3
            color: Theme.accentBlue
        }
    }
}

import QtQuick
import QtQuick.Controls

// A switch drawn as a check box: a 16 x 16 box, blue with a white check mark when
// on, a faint white border when off, then its label. The whole row is one hit area;
// a click reports `toggled` and the owner flips the value it shows.
AbstractButton {
    id: toggle
    property bool isOn: false
    // The widest the row may grow; a longer label wraps.
    property real maximumWidth: 10000

    font: Theme.labelFont
    hoverEnabled: false
    focusPolicy: Qt.TabFocus
    padding: 0
    implicitWidth: row.implicitWidth
    implicitHeight: row.implicitHeight
    Accessible.role: Accessible.CheckBox
    Accessible.checked: isOn

    contentItem: Item {}
    background: Item {}

    Row {
        id: row
        spacing: 8
        Rectangle {
            objectName: "box"
            width: 16
            height: 16
            radius: 3
            anchors.verticalCenter: parent.verticalCenter
            color: toggle.isOn ? Theme.accentBlue : "transparent"
            border.width: toggle.isOn ? 0 : 1
            border.color: Qt.rgba(1, 1, 1, 0.3)
            Icon {
                visible: toggle.isOn
                anchors.centerIn: parent
                name: "checkmark"
                size: 12
                color: Theme.white
            }
        }
        Text {
            objectName: "toggleLabel"
            width: Math.min(implicitWidth, toggle.maximumWidth - 24)
            anchors.verticalCenter: parent.verticalCenter
            text: toggle.text
            font: toggle.font
            color: Theme.textPrimary
            wrapMode: Text.Wrap
        }
    }
    FocusRing { control: toggle; radius: 5 }
}

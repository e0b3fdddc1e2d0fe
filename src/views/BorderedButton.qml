import QtQuick
import QtQuick.Controls

// The platform's bordered button on dark ground: a faint fill with a text or a
// symbol as its label.
Button {
    id: control
    property string symbol: ""
    property int symbolSize: 18
    property color labelColor: Theme.textPrimary
    // Shown as a tooltip while the pointer rests on the button.
    property string toolTipText: ""

    font: Theme.captionFont
    hoverEnabled: true
    focusPolicy: Qt.TabFocus
    leftPadding: symbol.length > 0 ? 7 : 10
    rightPadding: symbol.length > 0 ? 7 : 10
    topPadding: symbol.length > 0 ? 4 : 3
    bottomPadding: symbol.length > 0 ? 4 : 3

    // The label's size follows the shown child, named by id; the item is made at once.
    contentItem: Item { // qmllint disable deferred-property-id
        implicitWidth: control.symbol.length > 0 ? symbolIcon.width : label.implicitWidth
        implicitHeight: control.symbol.length > 0 ? symbolIcon.height : label.implicitHeight
        Icon {
            id: symbolIcon
            visible: control.symbol.length > 0
            anchors.centerIn: parent
            name: control.symbol
            size: control.symbolSize
            color: control.labelColor
        }
        Text {
            id: label
            visible: control.symbol.length === 0
            anchors.centerIn: parent
            text: control.text
            font: control.font
            color: control.labelColor
        }
    }
    background: Rectangle {
        implicitHeight: 22
        radius: 5
        color: control.pressed ? Qt.rgba(1, 1, 1, 0.22) : Qt.rgba(1, 1, 1, 0.12)
        border.width: 1
        border.color: Qt.rgba(1, 1, 1, 0.06)
    }
    opacity: enabled ? 1 : 0.4
    ToolTip.visible: toolTipText.length > 0 && hovered
    ToolTip.delay: 500
    ToolTip.text: toolTipText
    FocusRing { control: control; radius: 7 }
}

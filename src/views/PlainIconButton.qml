import QtQuick
import QtQuick.Controls

// A button drawn as its symbol alone: no bezel, no background. Tab reaches it.
Button {
    id: control
    property string symbol
    property int symbolSize: 14
    property color symbolColor: Theme.textSecondary

    flat: true
    padding: 0
    hoverEnabled: false
    focusPolicy: Qt.TabFocus
    background: Item {}
    contentItem: Icon {
        name: control.symbol
        size: control.symbolSize
        color: control.symbolColor
    }
    opacity: pressed ? 0.7 : 1
    FocusRing { control: control; radius: 4 }
}

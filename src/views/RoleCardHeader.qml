import QtQuick
import QtQuick.Layouts

// The top of a role card: its check mark (only the mark takes clicks), the role's
// name and its clip count.
RowLayout {
    id: header
    property string name
    property int clipCount
    property bool checked: false
    property color checkedTint: Theme.accentBlue
    property font nameFont: Theme.captionFont
    signal toggled()

    spacing: 8
    PlainIconButton {
        objectName: "checkMark"
        symbol: header.checked ? "checkmark.square.fill" : "square"
        symbolColor: header.checked ? header.checkedTint : Theme.textSecondary
        symbolSize: 14
        onClicked: header.toggled()
    }
    Column {
        Layout.fillWidth: true
        spacing: 2
        Text {
            objectName: "roleName"
            width: parent.width
            text: header.name
            font: header.nameFont
            color: Theme.textPrimary
            wrapMode: Text.Wrap
        }
        Text {
            objectName: "clipCount"
            width: parent.width
            text: header.clipCount + " Clips"
            font: Theme.smallFont
            color: Theme.textTertiary
        }
    }
}

import QtQuick

// The header of a window side: its symbol and title, then its caption. Items given to
// it (an information button) follow the title.
Column {
    id: header
    property string symbol
    property color tint
    property string title
    property string caption
    default property alias titleItems: titleRow.data

    spacing: 8
    Row {
        id: titleRow
        spacing: 8
        Icon {
            name: header.symbol
            size: 20
            color: header.tint
            anchors.verticalCenter: parent.verticalCenter
        }
        Text {
            objectName: "sideTitle"
            text: header.title
            font: Theme.titleFont
            color: Theme.textPrimary
            anchors.verticalCenter: parent.verticalCenter
        }
    }
    Text {
        objectName: "sideCaption"
        width: parent.width
        text: header.caption
        font: Theme.captionFont
        color: Theme.textSecondary
        wrapMode: Text.Wrap
    }
}

import QtQuick

// The header of a workflow panel: its symbol and title with the information button
// that opens its help sheet, a divider, and its caption when it has one; 12 apart, as
// the panel stacks its items.
Column {
    id: header
    property string symbol
    property string title
    property string caption: ""
    // The window's sheet presenter, and the help sheet the information button opens.
    property var sheets: null
    property Component sheet: null

    spacing: 12
    SheetBinding {
        id: info
        presenter: header.sheets
        sheet: header.sheet
        onDismissed: isPresented = false
    }
    Row {
        spacing: 8
        SymbolLabel {
            symbol: header.symbol
            text: header.title
            anchors.verticalCenter: parent.verticalCenter
        }
        InfoButton {
            objectName: "infoButton"
            anchors.verticalCenter: parent.verticalCenter
            onClicked: info.isPresented = true
        }
    }
    Divider { width: parent.width }
    Text {
        objectName: "subtitle"
        visible: header.caption.length > 0
        width: parent.width
        text: header.caption
        font: Theme.captionFont
        color: Theme.textSecondary
        wrapMode: Text.Wrap
    }
}

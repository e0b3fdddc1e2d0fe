import QtQuick
import Collatix
import QtQuick.Layouts

// The frame every settings section shares: a panel frame whose content starts with a
// header row (symbol, title, an optional button) and a divider.
WorkflowPanel {
    id: section
    property string title: ""
    property string symbol: ""
    // The 2-point outline over the box; transparent for none.
    property color outlineColor: "transparent"
    // The button at the header's trailing end, or none.
    property Component headerButton: null
    default property alias sectionItems: itemColumn.data

    outline: outlineColor
    items: [
        RowLayout {
            width: parent ? parent.width : 0
            SymbolLabel {
                symbol: section.symbol
                text: section.title
            }
            Item { Layout.fillWidth: true }
            Loader {
                objectName: "headerButton"
                sourceComponent: section.headerButton
                active: section.headerButton !== null
            }
        },
        Divider { width: parent ? parent.width : 0 },
        Column {
            id: itemColumn
            width: parent ? parent.width : 0
            spacing: 12
        }
    ]
}

pragma ComponentBehavior: Bound
import QtQuick

// A heading with a bulleted list; long items wrap, the bullet level with their first
// line.
HelpSection {
    id: section
    property var items: []
    Column {
        objectName: "sectionList"
        width: parent.width
        spacing: 4
        Repeater {
            model: section.items
            delegate: Row {
                id: row
                required property string modelData
                width: parent.width
                spacing: 8
                Text {
                    id: bullet
                    text: "•"
                    font: Theme.bodyFont
                    color: Theme.textTertiary
                }
                Text {
                    objectName: "bulletItem"
                    width: row.width - bullet.width - row.spacing
                    text: row.modelData
                    font: Theme.bodyFont
                    color: Theme.textSecondary
                    wrapMode: Text.Wrap
                }
            }
        }
    }
}

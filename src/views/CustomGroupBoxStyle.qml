import QtQuick

// The frame of every panel and settings section: the label, then the content
// directly below it, padded, on the secondary background inside a white outline.
Rectangle {
    id: box
    // The group box's label (an item), or none.
    property Component label: null
    default property alias content: contentColumn.data
    property int padding: 16

    color: Theme.backgroundSecondary
    radius: 8
    border.width: 1
    border.color: Theme.white
    implicitWidth: column.implicitWidth + 2 * padding
    implicitHeight: column.implicitHeight + 2 * padding

    Column {
        id: column
        x: box.padding
        y: box.padding
        width: box.width - 2 * box.padding
        spacing: 0
        Loader {
            id: labelLoader
            width: parent.width
            sourceComponent: box.label
            visible: box.label !== null
        }
        Column {
            id: contentColumn
            width: parent.width
        }
    }
}

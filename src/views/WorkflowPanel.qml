import QtQuick

// The frame of a workflow panel: the group box, its items stacked 12 apart and
// padded 12, and the panel's accent outline over the box.
Item {
    id: panel
    property color outline: Theme.accentBlue
    default property alias items: stack.data

    implicitHeight: box.implicitHeight

    CustomGroupBoxStyle {
        id: box
        width: panel.width
        Item {
            width: parent.width
            implicitHeight: stack.implicitHeight + 24
            Column {
                id: stack
                x: 12
                y: 12
                width: parent.width - 24
                spacing: 12
            }
        }
    }
    Rectangle {
        anchors.fill: box
        color: "transparent"
        radius: 8
        border.width: 2
        border.color: panel.outline
    }
}

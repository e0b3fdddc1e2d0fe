import QtQuick

// Two equal columns 12 apart, filled row by row, so an odd last card sits on the
// left; one card per role, in the list's order.
Grid {
    id: grid
    property alias roles: repeater.model
    property alias delegate: repeater.delegate
    readonly property real columnWidth: Math.max(10, (width - leftPadding - rightPadding - columnSpacing) / 2)
    readonly property alias count: repeater.count

    columns: 2
    columnSpacing: 12
    verticalItemAlignment: Grid.AlignVCenter

    Repeater { id: repeater }
}

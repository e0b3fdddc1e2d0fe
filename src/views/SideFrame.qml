import QtQuick

// The ground of a window side: its colour, and its sections stacked from the top with
// the section spacing above, between and below them.
Rectangle {
    id: frame
    default property alias sections: column.data

    implicitHeight: column.implicitHeight

    Column {
        id: column
        width: frame.width
        topPadding: Theme.sectionSpacing
        bottomPadding: Theme.sectionSpacing
        spacing: Theme.sectionSpacing
    }
}

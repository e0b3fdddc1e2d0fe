import QtQuick

// The platform's thin separator line, across its parent's width or height.
Rectangle {
    property bool vertical: false
    implicitWidth: vertical ? 1 : 0
    implicitHeight: vertical ? 0 : 1
    color: Theme.divider
}

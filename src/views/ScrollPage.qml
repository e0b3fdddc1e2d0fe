import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

// A page that scrolls vertically in the room its layout gives it, with the window's
// scroll bar, and keeps the control with the keyboard focus in sight.
Flickable {
    id: page
    objectName: "scrollArea"
    Layout.fillWidth: true
    Layout.fillHeight: true
    clip: true
    contentWidth: width
    boundsBehavior: Flickable.StopAtBounds
    ScrollBar.vertical: ScrollAreaBar {}

    FocusScroller { id: scroller; flickable: page }

    // Brings item, gap around it, into sight.
    function bringIntoSight(item: Item, gap: real) {
        scroller.show(item, gap)
    }
}

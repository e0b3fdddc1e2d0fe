import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtQuick.Templates as T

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
    // Brings everything from the top of `top` to the bottom of `bottom` into sight.
    function bringRangeIntoSight(top: Item, bottom: Item, gap: real) {
        scroller.showRange(top, bottom, gap)
    }

    // Page Up, Page Down, Home and End scroll the page, except where a text field or a
    // slider takes them itself. True when the key scrolled.
    function scrollByKey(key: int): bool {
        const focused = Window.activeFocusItem
        if (focused as TextEdit || focused as TextInput || focused as T.Slider)
            return false
        const last = Math.max(0, contentHeight - height)
        // A page less a little, so the line at the edge stays in sight.
        const step = Math.max(0, height - 40)
        let target
        if (key === Qt.Key_PageDown)
            target = contentY + step
        else if (key === Qt.Key_PageUp)
            target = contentY - step
        else if (key === Qt.Key_Home)
            target = 0
        else if (key === Qt.Key_End)
            target = last
        else
            return false
        contentY = Math.max(0, Math.min(last, target))
        return true
    }
    Keys.onPressed: (event) => { if (page.scrollByKey(event.key)) event.accepted = true }
}

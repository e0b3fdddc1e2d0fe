import QtQuick

// Keeps the control that has the keyboard focus in sight: when the focus moves to an
// item inside the flickable's content, the content scrolls until the item lies in
// the visible area, a margin around it.
Item {
    id: scroller
    required property Flickable flickable
    property real margin: 12

    Connections {
        target: scroller.Window
        function onActiveFocusItemChanged() { scroller.reveal(scroller.Window.activeFocusItem) }
    }

    function inside(item) {
        for (let parent = item; parent; parent = parent.parent)
            if (parent === flickable.contentItem)
                return true
        return false
    }
    function reveal(item) {
        if (item && inside(item))
            show(item, margin)
    }
    // Scrolls the least that brings item, gap around it, into the visible area; an item
    // higher than the area shows its top.
    function show(item: Item, gap: real) {
        showRange(item, item, gap)
    }
    // The same for everything from the top of `top` to the bottom of `bottom`.
    function showRange(top: Item, bottom: Item, gap: real) {
        const first = top.mapToItem(flickable.contentItem, 0, 0, top.width, top.height)
        const last = bottom.mapToItem(flickable.contentItem, 0, 0, bottom.width, bottom.height)
        const area = Qt.rect(0, first.y, 0, Math.max(first.y + first.height, last.y + last.height) - first.y)
        showArea(area, gap)
    }
    function showArea(area: rect, gap: real) {
        const last = Math.max(0, flickable.contentHeight - flickable.height)
        if (area.y - gap < flickable.contentY)
            flickable.contentY = Math.max(0, area.y - gap)
        else if (area.y + area.height + gap > flickable.contentY + flickable.height)
            flickable.contentY = Math.min(last, Math.min(area.y - gap, area.y + area.height + gap - flickable.height))
    }
}

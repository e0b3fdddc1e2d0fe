import QtQuick
import Collatix

// One help sheet as the window's presenter shows it, at the top or scrolled to the
// end.
Item {
    id: scene
    property Component sheet
    property bool atEnd: false
    property bool ready: false

    Rectangle { anchors.fill: parent; color: Theme.backgroundPrimary }
    SheetPresenter { id: presenter }
    Component.onCompleted: {
        presenter.present(sheet)
        settle.start()
    }
    Timer {
        id: settle
        interval: 300
        onTriggered: {
            const area = scene.find(presenter.sheetItem, "scrollArea")
            if (scene.atEnd && area)
                area.contentY = Math.max(0, area.contentHeight - area.height)
            scene.ready = true
        }
    }
    function find(item, name) {
        if (!item)
            return null
        if (item.objectName === name)
            return item
        for (let i = 0; i < item.children.length; ++i) {
            const found = find(item.children[i], name)
            if (found)
                return found
        }
        return null
    }
}

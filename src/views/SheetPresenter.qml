import QtQuick
import QtQuick.Controls

// Presents one sheet at a time over the window, modal. The sheet is built afresh at
// every opening and goes when it closes; Escape closes it unless the sheet takes it.
// Drops on the dimmed window beneath are taken here, so no drop area under the sheet
// reacts.
Popup {
    id: presenter
    // The sheet to show while open; it may call `presenter.close()` or emit
    // `closeRequested()`.
    property Component sheet: null
    readonly property Item sheetItem: loader.item as Item
    // The part of the next sheet to bring into view (its objectName); "" for its top.
    // Cleared when the sheet closes.
    property string reveal: ""

    parent: Overlay.overlay
    modal: true
    dim: true
    focus: true
    // Escape goes to the sheet first (a sheet may ask before it closes); one that
    // leaves it unhandled is closed.
    closePolicy: Popup.NoAutoClose
    padding: 0
    margins: 20
    x: parent ? Math.round((parent.width - width) / 2) : 0
    y: parent ? Math.round((parent.height - height) / 2) : 0
    width: sheetItem ? Math.min(sheetItem.implicitWidth, parent.width - 40) : 0
    height: sheetItem ? Math.min(sheetItem.implicitHeight, parent.height - 40) : 0

    onClosed: reveal = ""

    function present(component) {
        sheet = component
        open()
    }

    background: Item {}
    // The popup's size follows the loaded sheet, named by id; the loader is made at once.
    contentItem: Loader { // qmllint disable deferred-property-id
        id: loader
        active: presenter.visible && presenter.sheet !== null
        sourceComponent: presenter.sheet
        focus: true
        onLoaded: presenter.sheetItem.forceActiveFocus()
        Keys.onEscapePressed: presenter.close()
    }
    Connections {
        target: loader.item
        ignoreUnknownSignals: true
        function onCloseRequested() { presenter.close() }
    }

    Overlay.modal: Rectangle {
        color: Qt.rgba(0, 0, 0, 0.5)
        DropArea {
            anchors.fill: parent
            onEntered: (drag) => drag.accepted = true
            onDropped: (drop) => drop.accepted = true
        }
    }
}

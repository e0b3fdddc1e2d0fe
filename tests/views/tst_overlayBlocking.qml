import QtQuick
import QtTest
import Collatix
import CollatixTest

// While the processing overlay is shown, nothing beneath it reacts: not to drops
// (sent from C++ with real URLs), not to clicks, not to keys.
Item {
    id: root
    width: 600
    height: 500

    property int drops: 0
    property int clicks: 0
    property int keys: 0

    Rectangle {
        id: beneath
        anchors.fill: parent
        focus: true
        Keys.onPressed: root.keys += 1
        DropArea {
            id: dropArea
            anchors.fill: parent
            onDropped: (drop) => { root.drops += 1; drop.accept() }
        }
        MouseArea {
            anchors.fill: parent
            onClicked: root.clicks += 1
        }
    }
    ProcessingOverlayView {
        id: overlay
        anchors.fill: parent
        status: "Color Grading wird ausgeführt..."
        visible: false
    }

    TestCase {
        name: "OverlayBlocking"
        when: windowShown

        function init() {
            overlay.visible = false
            beneath.forceActiveFocus()
            root.drops = 0
            root.clicks = 0
            root.keys = 0
        }

        function test_withoutOverlayEverythingReacts() {
            verify(TestSupport.dropOn(dropArea, [Qt.resolvedUrl("file:///tmp/a.fcpxml")]))
            mouseClick(beneath)
            keyClick(Qt.Key_A)
            compare(root.drops, 1)
            compare(root.clicks, 1)
            compare(root.keys, 1)
        }

        function test_overlayTakesDropsClicksAndKeys() {
            overlay.visible = true
            overlay.forceActiveFocus()
            TestSupport.dropOn(dropArea, [Qt.resolvedUrl("file:///tmp/a.fcpxml")])
            mouseClick(beneath)
            keyClick(Qt.Key_A)
            keyClick(Qt.Key_Return)
            compare(root.drops, 0)
            compare(root.clicks, 0)
            compare(root.keys, 0)
        }
    }
}

import QtQuick
import QtTest
import Collatix

// The window hand-over: once per created accessor, with its window, never without one.
Item {
    id: root
    width: 200
    height: 200

    property var resolvedWindows: []
    property int detachedCalls: 0

    Component {
        id: accessorComponent
        WindowAccessor { onResolved: (window) => root.resolvedWindows.push(window) }
    }
    Component {
        id: detachedComponent
        WindowAccessor { onResolved: root.detachedCalls += 1 }
    }

    TestCase {
        name: "WindowAccessor"
        when: windowShown

        function test_handsOverOnceAfterPlacement() {
            root.resolvedWindows = []
            const accessor = createTemporaryObject(accessorComponent, root)
            compare(root.resolvedWindows.length, 0)
            tryCompare(root.resolvedWindows, "length", 1)
            verify(root.resolvedWindows[0] === accessor.Window.window)
            accessor.width = 10
            wait(50)
            compare(root.resolvedWindows.length, 1)
            createTemporaryObject(accessorComponent, root)
            tryCompare(root.resolvedWindows, "length", 2)
        }

        function test_noWindowNoCall() {
            root.detachedCalls = 0
            const accessor = createTemporaryObject(detachedComponent, null)
            wait(50)
            compare(root.detachedCalls, 0)
        }
    }
}

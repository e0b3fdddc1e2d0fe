import QtQuick
import QtTest
import Collatix

// The new-window command: each window has its own view and view model, and a
// closed window goes away.
Item {
    id: root
    width: 100
    height: 100

    TestCase {
        name: "Windows"
        when: windowShown

        function test_eachWindowHasItsOwnViewModel() {
            const before = AppWindows.windowCount
            const first = AppWindows.openWindow()
            const second = AppWindows.openWindow()
            verify(first !== null && second !== null)
            tryCompare(first, "visible", true)
            const firstView = findChild(first.contentItem, "contentView")
            const secondView = findChild(second.contentItem, "contentView")
            verify(firstView.viewModel !== null)
            verify(firstView.viewModel !== secondView.viewModel)
            compare(first.minimumWidth, 800)
            compare(first.minimumHeight, 900)
            compare(first.width, 900)
            compare(first.height, 1120)
            first.close()
            second.close()
            tryCompare(AppWindows, "windowCount", before)
        }
    }
}

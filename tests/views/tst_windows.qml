import QtQuick
import QtTest
import Collatix
import CollatixTest

// The new-window command: each window has its own view and view model, and a
// closed window goes away.
Item {
    id: root
    width: 100
    height: 100

    property bool runFinished: false
    Connections {
        id: runWatch
        ignoreUnknownSignals: true
        function onRunFinished() { root.runFinished = true }
    }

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
    

        function test_closedWindowKeepsItsRunningViewModelUntilTheRunEnds() {
            const window = AppWindows.openWindow()
            tryCompare(window, "visible", true)
            let viewModel = findChild(window.contentItem, "contentView").viewModel
            const output = TestSupport.temporaryFolder()
            viewModel.outputDirectory = output
            viewModel.loadFile(TestSupport.fixturesDir + "/BasicMarkers.fcpxml")
            viewModel.exportChapterMarkers = true
            root.runFinished = false
            runWatch.target = viewModel
            viewModel.startYouTubeDescription()
            verify(viewModel.isProcessing)
            window.close()
            tryCompare(root, "runFinished", true)
            // Gone once its run has ended, not before.
            tryVerify(function() { return runWatch.target === null }, 5000)
            compare(AppWindows.windowCount, 0)
        }
    }
}

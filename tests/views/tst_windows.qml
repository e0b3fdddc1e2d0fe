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

    // What the run's view model showed at the run's end: a closed window's view model
    // goes once its run has ended.
    property bool runFinished: false
    property bool processingAtEnd: true
    property string lastLineAtEnd: ""
    Connections {
        id: runWatch
        ignoreUnknownSignals: true
        function onRunFinished() {
            const viewModel = runWatch.target as ContentViewModel
            root.runFinished = true
            root.processingAtEnd = viewModel.isProcessing
            const entries = TestSupport.logEntries(viewModel)
            root.lastLineAtEnd = entries[entries.length - 1].message
        }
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
    

        // The first window is centred on its screen; a further one stands 32 right and
        // below it, both inside the screen.
        function test_furtherWindowCascades() {
            const before = AppWindows.windowCount
            const first = AppWindows.openWindow()
            const second = AppWindows.openWindow()
            opened = [first, second]
            tryCompare(first, "visible", true)
            tryCompare(second, "visible", true)
            const screen = first.screen
            // Centred by its frame, before the frame's margins were known.
            const frame = 4
            verify(Math.abs(first.x - (screen.virtualX + (screen.width - first.width) / 2)) <= frame, "x " + first.x)
            verify(Math.abs(first.y - (screen.virtualY + (screen.height - first.height) / 2)) <= frame, "y " + first.y)
            compare(second.x, first.x + 32)
            compare(second.y, first.y + 32)
            for (const window of [first, second]) {
                verify(window.x >= screen.virtualX && window.x + window.width <= screen.virtualX + screen.width)
                verify(window.y >= screen.virtualY && window.y + window.height <= screen.virtualY + screen.height)
            }
            first.close()
            second.close()
            tryCompare(AppWindows, "windowCount", before)
        }

        // Windows a test opened, closed also when it fails.
        property var opened: []
        function cleanup() {
            // A window already closed is gone, and with it the handle's object.
            for (const window of opened) {
                try { window.close() } catch (gone) {}
            }
            opened = []
            TestSupport.useFakeFFmpeg("")
            LanguageRule.setOverride(null)
        }

        function viewOf(window) {
            return findChild(window.contentItem, "contentView")
        }
        function lastLine(viewModel) {
            const entries = TestSupport.logEntries(viewModel)
            return entries[entries.length - 1].message
        }
        // An archive run that stays at its cut until it is stopped, its overlay holding
        // the keys.
        function startStalledRun(window) {
            const viewModel = viewOf(window).viewModel
            const dir = TestSupport.temporaryFolder()
            // Long enough that its used end is cut, not copied whole.
            const document = TestSupport.writeArchiveProject(dir, 30)
            verify(document.length > 0)
            viewModel.loadFile(document)
            verify(TestSupport.writeText(dir + "/out/.keep", ""))
            viewModel.outputDirectory = dir + "/out"
            TestSupport.useStallingFFmpeg()
            root.runFinished = false
            runWatch.target = viewModel
            viewModel.startArchiving()
            verify(viewModel.isProcessing)
            tryVerify(function() { return lastLine(viewModel).indexOf(": ffmpeg ") >= 0 }, 20000)
            window.requestActivate()
            tryCompare(window, "active", true)
            const overlay = findChild(viewOf(window), "processingOverlay")
            tryCompare(overlay, "visible", true)
            overlay.forceActiveFocus()
            verify(overlay.activeFocus)
            return { viewModel: viewModel, bundle: dir + "/out/archiv_Reise.fcpxmld" }
        }
        function answer(window, index, buttons) {
            const alert = viewOf(window).alert
            tryCompare(alert, "opened", true)
            compare(alert.buttons, buttons)
            const button = findChild(alert.contentItem, "alertButton" + index)
            waitForItemPolished(alert.contentItem)
            tryVerify(function() { return button.width > 0 })
            mouseClick(button)
        }

        // Closing a window with a run asks first. Letting it run keeps the window and the
        // run; stopping ends the run as failed, with its line, and then closes the window.
        function test_closingDuringARunAsks_data() {
            const german = ["Weiterlaufen lassen", "Abbrechen und beenden"]
            const english = ["Keep Running", "Stop and Close"]
            return [{ tag: "keep running", index: 0, language: "de-DE", buttons: german },
                    { tag: "stop and close", index: 1, language: "de-DE", buttons: german },
                    { tag: "keep running in English", index: 0, language: "en-US", buttons: english },
                    { tag: "stop and close in English", index: 1, language: "en-US", buttons: english }]
        }
        function test_closingDuringARunAsks(data) {
            const before = AppWindows.windowCount
            const window = AppWindows.openWindow()
            tryCompare(window, "visible", true)
            const run = startStalledRun(window)
            LanguageRule.setOverride(data.language)
            window.close()
            answer(window, data.index, data.buttons)
            if (data.index === 0) {
                wait(50)
                verify(window.visible)
                verify(run.viewModel.isProcessing)
                verify(!root.runFinished)
                run.viewModel.stopRun()
                window.close()
            } else {
                tryVerify(function() { return root.runFinished }, 10000)
                verify(!root.processingAtEnd)
                compare(root.lastLineAtEnd,
                        "Trim & Archivierung fehlgeschlagen: Abgebrochen, weil der Lauf gestoppt wurde: "
                        + "ffmpeg wurde gestoppt, bevor es fertig war")
                // Nothing half-written under a final name.
                compare(TestSupport.entries(run.bundle).indexOf("Info.fcpxml"), -1)
                compare(TestSupport.entries(run.bundle + "/Media"), [])
            }
            tryCompare(AppWindows, "windowCount", before)
            tryVerify(function() { return runWatch.target === null }, 5000)
        }

        // The quit command passes the overlay and asks first during a run: letting it run
        // keeps everything; stopping ends the run as failed and closes every window.
        function test_quitDuringARunAsks_data() {
            const german = ["Weiterlaufen lassen", "Abbrechen und beenden"]
            const english = ["Keep Running", "Stop and Quit"]
            return [{ tag: "keep running", index: 0, language: "de-DE", buttons: german },
                    { tag: "stop and quit", index: 1, language: "de-DE", buttons: german },
                    { tag: "stop and quit in English", index: 1, language: "en-US", buttons: english }]
        }
        function test_quitDuringARunAsks(data) {
            const before = AppWindows.windowCount
            const window = AppWindows.openWindow()
            tryCompare(window, "visible", true)
            const run = startStalledRun(window)
            LanguageRule.setOverride(data.language)
            TestSupport.sendKey(window, Qt.Key_Q, Qt.ControlModifier)
            answer(window, data.index, data.buttons)
            if (data.index === 0) {
                wait(50)
                verify(window.visible)
                verify(run.viewModel.isProcessing)
                run.viewModel.stopRun()
                window.close()
            } else {
                tryVerify(function() { return root.runFinished }, 10000)
                compare(root.lastLineAtEnd.indexOf(
                            "Trim & Archivierung fehlgeschlagen: Abgebrochen, weil die Anwendung beendet wird: "), 0)
                compare(TestSupport.entries(run.bundle).indexOf("Info.fcpxml"), -1)
            }
            tryCompare(AppWindows, "windowCount", before)
        }

        // With two windows, one idle and one running, the quit asks where the run is:
        // in the active window when it runs, else in the running window, raised and
        // activated. It names the run and its window, and a second quit asks nothing more.
        function test_quitAsksWhereTheRunIs_data() {
            return [{ tag: "from the running window", from: "running", language: "de-DE",
                      message: "Ein Lauf ist noch nicht fertig: Trim & Archivierung von „Reise.fcpxml“ "
                               + "(in diesem Fenster). Wird er abgebrochen, gilt er als fehlgeschlagen; "
                               + "nichts halb Geschriebenes bleibt zurück." },
                    { tag: "from the idle window", from: "idle", language: "en-US",
                      message: "A run has not finished yet: Trim & archive of “Reise.fcpxml” (in this window). "
                               + "If it is stopped, it counts as failed; nothing half-written is left behind." }]
        }
        function test_quitAsksWhereTheRunIs(data) {
            const before = AppWindows.windowCount
            const idle = AppWindows.openWindow()
            const running = AppWindows.openWindow()
            opened = [idle, running]
            tryCompare(running, "visible", true)
            const run = startStalledRun(running)
            LanguageRule.setOverride(data.language)
            const from = data.from === "idle" ? idle : running
            from.requestActivate()
            tryCompare(from, "active", true)
            TestSupport.sendKey(from, Qt.Key_Q, Qt.ControlModifier)
            const alert = viewOf(running).alert
            tryCompare(alert, "opened", true)
            tryCompare(running, "active", true)
            verify(!viewOf(idle).alert.visible)
            compare(alert.title, data.language === "de-DE" ? "Lauf abbrechen?" : "Stop the run?")
            compare(alert.message, data.message)
            // Asked once: a second quit only brings the question up again.
            TestSupport.sendKey(running, Qt.Key_Q, Qt.ControlModifier)
            wait(50)
            verify(!viewOf(idle).alert.visible)
            verify(alert.opened)
            answer(running, 0, data.language === "de-DE" ? ["Weiterlaufen lassen", "Abbrechen und beenden"]
                                                         : ["Keep Running", "Stop and Quit"])
            tryCompare(alert, "visible", false)
            verify(run.viewModel.isProcessing)
            compare(AppWindows.windowCount, before + 2)
            // Kept running, a later quit asks again.
            TestSupport.sendKey(idle, Qt.Key_Q, Qt.ControlModifier)
            tryCompare(alert, "opened", true)
            answer(running, 1, data.language === "de-DE" ? ["Weiterlaufen lassen", "Abbrechen und beenden"]
                                                         : ["Keep Running", "Stop and Quit"])
            tryVerify(function() { return root.runFinished }, 10000)
            tryCompare(AppWindows, "windowCount", before)
        }

        // The new-window command passes the overlay: a run's window does not hold it up.
        function test_newWindowDuringARun() {
            const before = AppWindows.windowCount
            const window = AppWindows.openWindow()
            tryCompare(window, "visible", true)
            const run = startStalledRun(window)
            TestSupport.sendKey(window, Qt.Key_N, Qt.ControlModifier)
            tryCompare(AppWindows, "windowCount", before + 2)
            verify(run.viewModel.isProcessing)
            AppWindows.stopAllRuns()
            tryVerify(function() { return !run.viewModel.isProcessing }, 10000)
            AppWindows.closeAll()
            tryCompare(AppWindows, "windowCount", before)
        }
    }
}

import QtQuick
import QtQuick.Window
import QtTest
import Collatix
import CollatixTest

// The window on a low screen: every start button and result line can be brought into
// sight with the wheel and with Tab, and a window fits a notebook's screen.
Item {
    id: root
    width: 900
    height: 1120

    Component {
        id: windowComponent
        WindowFixture {}
    }
    Component {
        id: plainWindow
        Window {
            width: 900
            height: 1120
            minimumWidth: 800
            minimumHeight: 900
        }
    }

    TestCase {
        name: "Layout"
        when: windowShown

        function init() {
            TestSupport.resetEnvironment()
        }
        function cleanup() {
            LanguageRule.setOverride(null)
        }

        // Whether the item lies whole inside the scroll area's visible part.
        function inSight(item, scrollArea, window) {
            const shown = scrollArea.mapToItem(window, 0, 0, scrollArea.width, scrollArea.height)
            const area = item.mapToItem(window, 0, 0, item.width, item.height)
            return area.height > 0 && area.y >= shown.y && area.y + area.height <= shown.y + shown.height
                && area.y + area.height <= window.height
        }

        // 1366x768 less a window manager's title bar and borders, and the least size.
        function test_startButtonsAndResultLines_data() {
            const rows = []
            for (const size of [{ name: "1366x768", width: 900, height: 743 },
                                { name: "least size", width: 800, height: 900 }])
                for (const language of ["de-DE", "en-US"])
                    for (const side of [0, 1])
                        rows.push({ tag: size.name + ", " + language + ", side " + side, width: size.width,
                                    height: size.height, language: language, side: side })
            return rows
        }
        function test_startButtonsAndResultLines(data) {
            LanguageRule.setOverride(data.language)
            const window = createTemporaryObject(windowComponent, root, { width: data.width, height: data.height })
            const viewModel = window.viewModel
            const dir = TestSupport.temporaryFolder()
            viewModel.loadFile(TestSupport.writeDocument(dir + "/Reise.fcpxml", ["Interview", "B-Roll", "Drone"]))
            verify(TestSupport.writeText(dir + "/out/.keep", ""))
            viewModel.outputDirectory = dir + "/out"
            // Every start button enabled, so that Tab reaches it.
            verify(TestSupport.writeText(dir + "/Warm.moef", "motion"))
            viewModel.assignEffect("Interview", "file://" + dir + "/Warm.moef")
            viewModel.exportChapterMarkers = true
            viewModel.selectedWorkflow = data.side
            waitForRendering(window)
            const scrollArea = findChild(window, "scrollArea")
            const targets = []
            if (data.side === 0) {
                for (const panel of ["colorGradingView", "youTubeDescriptionView"]) {
                    const view = findChild(window, panel)
                    targets.push({ item: findChild(view, "startButton"), button: true, line: findChild(view, "statusLine") },
                                 { item: findChild(view, "statusLine"), button: false })
                }
            } else {
                const line = findChild(findChild(window, "statusBlock"), "statusLine")
                targets.push({ item: findChild(window, "archiveButton"), button: true, line: line },
                             { item: line, button: false })
            }
            verify(scrollArea.contentHeight > scrollArea.height, "the side does not need to scroll")
            for (const target of targets) {
                verify(target.item !== null)
                verify(!target.button || target.item.enabled)
                // By the wheel.
                scrollArea.contentY = 0
                for (let i = 0; i < 40 && !inSight(target.item, scrollArea, window); ++i) {
                    mouseWheel(scrollArea, scrollArea.width / 2, scrollArea.height / 2, 0, -120)
                    wait(10)
                }
                verify(inSight(target.item, scrollArea, window), target.item.objectName + " out of sight by wheel")
                // By Tab: the focused button scrolls into view, its result line under it too.
                if (!target.button)
                    continue
                scrollArea.contentY = 0
                window.forceActiveFocus()
                target.item.forceActiveFocus(Qt.TabFocusReason)
                verify(target.item.activeFocus)
                tryVerify(() => inSight(target.item, scrollArea, window) && inSight(target.line, scrollArea, window),
                          1000, target.item.objectName + " or its result line out of sight by Tab")
            }
        }

        function preparedWindow(width, height, roles) {
            const window = createTemporaryObject(windowComponent, root, { width: width, height: height })
            const viewModel = window.viewModel
            const dir = TestSupport.temporaryFolder()
            viewModel.loadFile(TestSupport.writeDocument(dir + "/Reise.fcpxml", roles || ["Interview", "B-Roll", "Drone"]))
            verify(TestSupport.writeText(dir + "/out/.keep", ""))
            viewModel.outputDirectory = dir + "/out"
            verify(TestSupport.writeText(dir + "/Warm.moef", "motion"))
            viewModel.assignEffect("Interview", "file://" + dir + "/Warm.moef")
            viewModel.exportChapterMarkers = true
            return window
        }

        // When a run ends, its result line comes into sight, from wherever the page stood.
        function test_resultLineInSightAfterARun_data() {
            const rows = []
            for (const size of [{ name: "1366x768", width: 900, height: 743 },
                                { name: "least size", width: 800, height: 900 }])
                for (const run of [{ name: "colour grading", side: 0, panel: "colorGradingView", start: "startColorGrading" },
                                   { name: "YouTube", side: 0, panel: "youTubeDescriptionView", start: "startYouTubeDescription" },
                                   { name: "archive", side: 1, panel: "statusBlock", start: "startArchiving" }])
                    // The archive's one role leaves its side short enough for the least size.
                    if (run.side === 0 || size.height < 900)
                        rows.push({ tag: run.name + ", " + size.name, width: size.width, height: size.height,
                                    side: run.side, panel: run.panel, start: run.start })
            return rows
        }
        function test_resultLineInSightAfterARun(data) {
            // Enough roles that every line can lie out of sight.
            const window = preparedWindow(data.width, data.height,
                                          ["Interview", "B-Roll", "Drone", "Totale", "Nah", "Archiv", "Grafik", "Ton"])
            const viewModel = window.viewModel
            if (data.side === 1) {
                const dir = TestSupport.temporaryFolder()
                viewModel.loadFile(TestSupport.writeArchiveProject(dir))
                viewModel.outputDirectory = dir
            }
            viewModel.selectedWorkflow = data.side
            waitForRendering(window)
            const scrollArea = findChild(window, "scrollArea")
            const line = findChild(findChild(window, data.panel), "statusLine")
            // From where the line is out of sight.
            scrollArea.contentY = 0
            if (inSight(line, scrollArea, window))
                scrollArea.contentY = scrollArea.contentHeight - scrollArea.height
            verify(!inSight(line, scrollArea, window), "in sight before the run")
            viewModel[data.start]()
            verify(viewModel.isProcessing)
            tryCompare(viewModel, "isProcessing", false, 30000)
            tryVerify(() => findChild(line, "success").visible, 1000, "the run failed")
            tryVerify(() => inSight(line, scrollArea, window), 1000, "result line out of sight")
        }

        // A tick changes no layout above or beside the pointer's control: the control and
        // the start button under it stay where the pointer left them.
        function test_tickKeepsTheLayout_data() {
            return [{ tag: "chapter markers", side: 0, name: "chapterMarkersToggle", button: "youTubeDescriptionView" },
                    { tag: "video description", side: 0, name: "videoDescriptionToggle", button: "youTubeDescriptionView" },
                    { tag: "colour-grading role", side: 0, name: "checkMark", button: "colorGradingView" },
                    { tag: "archive role", side: 1, name: "checkMark", button: "archiveButton" }]
        }
        function test_tickKeepsTheLayout(data) {
            const window = preparedWindow(900, 743)
            window.viewModel.selectedWorkflow = data.side
            waitForRendering(window)
            const scrollArea = findChild(window, "scrollArea")
            scrollArea.contentY = scrollArea.contentHeight - scrollArea.height
            const control = findChild(window, data.name)
            const panel = findChild(window, data.button)
            const button = data.side === 0 ? findChild(panel, "startButton") : panel
            for (let i = 0; i < 2; ++i) {
                const before = [control.mapToItem(window, 0, 0), button.mapToItem(window, 0, 0)]
                mouseClick(control)
                waitForRendering(window)
                const after = [control.mapToItem(window, 0, 0), button.mapToItem(window, 0, 0)]
                for (let j = 0; j < 2; ++j) {
                    compare(after[j].x, before[j].x)
                    compare(after[j].y, before[j].y)
                }
            }
        }

        // Page Down, Page Up, End and Home scroll the page wherever the focus is, except
        // in a slider, which takes them.
        function test_scrollKeys_data() {
            return [{ tag: "focus in the header", focus: "settingsButton", scrolls: true },
                    { tag: "focus on the page", focus: "checkMark", scrolls: true },
                    { tag: "no focus", focus: "", scrolls: true },
                    { tag: "focus in a slider", focus: "slider", scrolls: false }]
        }
        function test_scrollKeys(data) {
            const window = preparedWindow(900, 743)
            window.viewModel.selectedWorkflow = 1
            waitForRendering(window)
            const scrollArea = findChild(window, "scrollArea")
            const last = scrollArea.contentHeight - scrollArea.height
            verify(last > 0)
            window.content.forceActiveFocus()
            if (data.focus.length > 0)
                findChild(window, data.focus).forceActiveFocus(Qt.TabFocusReason)
            scrollArea.contentY = 0
            const from = scrollArea.contentY
            keyClick(Qt.Key_PageDown)
            if (!data.scrolls) {
                compare(scrollArea.contentY, from)
                return
            }
            verify(scrollArea.contentY > 0, "Page Down")
            keyClick(Qt.Key_End)
            compare(scrollArea.contentY, last)
            keyClick(Qt.Key_PageUp)
            verify(scrollArea.contentY < last, "Page Up")
            keyClick(Qt.Key_Home)
            compare(scrollArea.contentY, 0)
        }

        // On a 1366x768 screen the window yields its least height and stands inside it.
        function test_windowFitsANotebookScreen() {
            const screens = Qt.application.screens
            verify(screens.length > 1)
            const notebook = screens[1]
            compare(notebook.height, 768)
            const window = createTemporaryObject(plainWindow, root)
            window.screen = notebook
            window.x = notebook.virtualX + 100
            window.y = notebook.virtualY
            window.visible = true
            tryCompare(window, "visible", true)
            WindowSizing.applyHeightRule(window)
            verify(window.minimumHeight <= 768, "least height " + window.minimumHeight)
            verify(window.minimumHeight >= 700)
            // The offscreen platform draws a frame of 2 pixels.
            verify(window.height >= 760 && window.height <= 768, "height " + window.height)
            verify(window.y >= notebook.virtualY && window.y + window.height <= notebook.virtualY + 768)
            verify(window.x >= notebook.virtualX && window.x + window.width <= notebook.virtualX + notebook.width)
            window.visible = false
        }
    }
}

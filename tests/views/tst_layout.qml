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
                    targets.push({ item: findChild(view, "startButton"), button: true },
                                 { item: findChild(view, "statusLine"), button: false })
                }
            } else {
                targets.push({ item: findChild(window, "archiveButton"), button: true },
                             { item: findChild(findChild(window, "statusBlock"), "statusLine"), button: false })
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
                tryVerify(() => inSight(target.item, scrollArea, window), 1000,
                          target.item.objectName + " out of sight by Tab")
            }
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

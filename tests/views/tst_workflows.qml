import QtQuick
import QtTest
import Collatix
import CollatixTest

// Each workflow started from its button in the window, to its status line and its
// files: the graded FCPXML, the YouTube text files and the archive bundle (over
// small media made with ffmpeg). The archive's progress bar shows only while a
// phase reports progress during the run.
Item {
    id: root
    width: 900
    height: 1120

    Component {
        id: windowComponent
        WindowFixture {}
    }

    TestCase {
        name: "Workflows"
        when: windowShown

        property var window: null
        property var viewModel: null

        function init() {
            TestSupport.resetEnvironment()
            LanguageRule.setOverride("de-DE")
            window = createTemporaryObject(windowComponent, root)
            viewModel = window.viewModel
        }
        function part(name, within) {
            const found = findChild(within || window, name)
            verify(found !== null, "no " + name)
            return found
        }
        function finishedWith(statusLine) {
            tryCompare(viewModel, "isProcessing", false, 120000)
            tryVerify(() => !part("processingOverlay").visible)
            verify(part("success", statusLine).visible, "the run failed: " + viewModel.processingStatus)
            verify(part("lastRun", statusLine).text.startsWith("zuletzt: "))
        }

        function test_colorGrading() {
            const dir = TestSupport.temporaryFolder()
            viewModel.loadFile(TestSupport.writeDocument(dir + "/Reise.fcpxml", ["Interview", "B-Roll"]))
            viewModel.outputDirectory = dir + "/out"
            verify(TestSupport.writeText(dir + "/out/.keep", ""))
            verify(TestSupport.writeText(dir + "/Warm.moef", "motion"))
            waitForRendering(window)
            const panel = part("colorGradingView")
            const zone = part("dropArea", part("roleGrid", panel).children[1])
            verify(TestSupport.dropOn(zone, ["file://" + dir + "/Warm.moef"]))
            tryVerify(() => part("startButton", panel).enabled)

            mouseClick(part("startButton", panel))
            verify(viewModel.isProcessing)
            finishedWith(part("statusLine", panel))
            const written = TestSupport.entries(dir + "/out").filter((name) => name.endsWith("_cologr_Reise.fcpxml"))
            compare(written.length, 1)
        }

        function test_youTubeDescription() {
            const dir = TestSupport.temporaryFolder()
            viewModel.loadFile(TestSupport.writeDocument(dir + "/Reise.fcpxml", ["Interview"]))
            viewModel.outputDirectory = dir + "/out"
            verify(TestSupport.writeText(dir + "/out/.keep", ""))
            waitForRendering(window)
            const panel = part("youTubeDescriptionView")
            verify(!part("startButton", panel).enabled)
            mouseClick(part("toggleLabel", part("chapterMarkersToggle")))
            verify(part("startButton", panel).enabled)

            mouseClick(part("startButton", panel))
            verify(viewModel.isProcessing)
            finishedWith(part("statusLine", panel))
            compare(TestSupport.entries(dir + "/out"), [".keep", "youtube_Reise.YT1.txt"])
        }

        function test_archive() {
            const dir = TestSupport.temporaryFolder()
            const document = TestSupport.writeArchiveProject(dir)
            verify(document.length > 0)
            viewModel.loadFile(document)
            viewModel.outputDirectory = dir + "/out"
            verify(TestSupport.writeText(dir + "/out/.keep", ""))
            viewModel.selectedWorkflow = 1
            waitForRendering(window)
            const bar = part("archiveProgress")
            verify(!bar.visible)

            // What the bar shows each time the progress changes.
            const samples = []
            const sample = () => samples.push({ shown: bar.visible, expected: viewModel.isProcessing
                                                    && viewModel.processingProgress !== undefined })
            viewModel.processingProgressChanged.connect(sample)
            viewModel.isProcessingChanged.connect(sample)
            mouseClick(part("archiveButton"))
            verify(viewModel.isProcessing)
            verify(!part("archiveButton").enabled)
            finishedWith(part("statusLine", part("archivingSide")))
            viewModel.processingProgressChanged.disconnect(sample)
            viewModel.isProcessingChanged.disconnect(sample)

            verify(samples.some((s) => s.shown), "the bar never showed")
            for (const s of samples)
                compare(s.shown, s.expected)
            verify(!bar.visible)
            verify(part("sizeLine", part("statusLine", part("archivingSide"))).visible)
            compare(TestSupport.entries(dir + "/out"), [".keep", "archiv_Reise.fcpxmld"])
            compare(TestSupport.entries(dir + "/out/archiv_Reise.fcpxmld").indexOf("Info.fcpxml") >= 0, true)
        }

        // At 800 x 900 the archive's progress bar lies below the fold; the overlay
        // takes every scroll, so the window brings the bar into sight during the run.
        function test_archiveProgressInSight() {
            window.width = 800
            window.height = 900
            const dir = TestSupport.temporaryFolder()
            const document = TestSupport.writeArchiveProject(dir, 20, 6, true)
            verify(document.length > 0)
            viewModel.loadFile(document)
            viewModel.outputDirectory = dir + "/out"
            verify(TestSupport.writeText(dir + "/out/.keep", ""))
            viewModel.selectedWorkflow = 1
            waitForRendering(window)
            const area = part("scrollArea")
            const bar = part("progressBar", part("archiveProgress"))
            compare(area.contentY, 0)
            viewModel.startArchiving()
            tryVerify(() => {
                if (!part("archiveProgress").visible)
                    return false
                const y = bar.mapToItem(area, 0, 0).y
                return y >= 0 && y + bar.height <= area.height
            }, 60000, "the progress bar never came into sight")
            finishedWith(part("statusLine", part("archivingSide")))
        }
    }
}

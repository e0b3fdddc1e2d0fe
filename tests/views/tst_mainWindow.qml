import QtQuick
import QtTest
import Collatix
import CollatixTest

// The main window over a real view model on fresh user defaults: the enable rules
// of the three workflow buttons, the header boxes, the remove buttons, the
// write-permission alert, real drops and every text in both languages.
Item {
    id: root
    width: 900
    height: 1120

    Component {
        id: windowComponent
        WindowFixture {}
    }

    TestCase {
        name: "MainWindow"
        when: windowShown

        property var window: null
        property var viewModel: null

        function init() {
            TestSupport.resetEnvironment()
            LanguageRule.setOverride("de-DE")
            window = createTemporaryObject(windowComponent, root)
            viewModel = window.viewModel
        }
        function part(name) {
            const found = findChild(window, name)
            verify(found !== null, "no " + name)
            return found
        }
        function showSide(side, now) {
            viewModel.selectedWorkflow = side
            // A run waits for the next turn of the event loop; rendering would let it go.
            if (!now)
                waitForRendering(window)
        }
        // A folder with an export of the given roles and an output folder.
        function prepare(roles) {
            const dir = TestSupport.temporaryFolder()
            const document = TestSupport.writeDocument(dir + "/Reise.fcpxml", roles || ["Interview", "B-Roll"])
            verify(TestSupport.writeText(dir + "/out/.keep", ""))
            verify(TestSupport.writeText(dir + "/Warm.moef", "motion"))
            return { dir: dir, document: document, out: dir + "/out", effect: "file://" + dir + "/Warm.moef" }
        }
        function texts(item, list) {
            list = list || []
            if (item.visible === false)
                return list
            if (item.text !== undefined && typeof item.text === "string" && item.text.length > 0
                    && item.font !== undefined && item.contentItem === undefined)
                list.push(item.text)
            for (let i = 0; i < item.children.length; ++i)
                texts(item.children[i], list)
            return list
        }

        function test_buttonsEnabled_data() {
            return [
                { tag: "nothing", document: false, folder: false, effect: true, markers: true, description: true,
                  grading: false, youtube: false, archive: false },
                { tag: "document only", document: true, folder: false, effect: true, markers: true, description: true,
                  grading: false, youtube: false, archive: false },
                { tag: "folder only", document: false, folder: true, effect: false, markers: true, description: true,
                  grading: false, youtube: false, archive: false },
                { tag: "no assignment, no switch", document: true, folder: true, effect: false, markers: false,
                  description: false, grading: false, youtube: false, archive: true },
                { tag: "an assignment", document: true, folder: true, effect: true, markers: false,
                  description: false, grading: true, youtube: false, archive: true },
                { tag: "an assignment of an unticked role", document: true, folder: true, effect: true,
                  untick: true, markers: false, description: false, grading: false, youtube: false, archive: true },
                { tag: "chapter markers only", document: true, folder: true, effect: false, markers: true,
                  description: false, grading: false, youtube: true, archive: true },
                { tag: "description only", document: true, folder: true, effect: false, markers: false,
                  description: true, grading: false, youtube: true, archive: true },
                { tag: "no role selected", document: true, folder: true, effect: true, markers: true,
                  description: true, noRoles: true, grading: true, youtube: true, archive: true },
                { tag: "while a run is under way", document: true, folder: true, effect: true, markers: true,
                  description: true, running: true, grading: false, youtube: false, archive: false }
            ]
        }
        function test_buttonsEnabled(data) {
            const files = prepare()
            if (data.document)
                viewModel.loadFile(files.document)
            if (data.folder)
                viewModel.outputDirectory = files.out
            if (data.effect && data.document)
                viewModel.assignEffect("Interview", files.effect)
            if (data.untick)
                viewModel.toggleVideoRole("Interview")
            viewModel.exportChapterMarkers = data.markers
            viewModel.exportVideoDescription = data.description
            if (data.noRoles)
                viewModel.includedRoles = []
            if (data.running) {
                viewModel.startYouTubeDescription()
                verify(viewModel.isProcessing)
            }
            showSide(0, data.running)
            compare(part("colorGradingView").canStart, data.grading)
            compare(findChild(part("colorGradingView"), "startButton").enabled, data.grading)
            compare(findChild(part("youTubeDescriptionView"), "startButton").enabled, data.youtube)
            showSide(1, data.running)
            compare(part("archiveButton").enabled, data.archive)
            tryCompare(viewModel, "isProcessing", false, 20000)
        }

        function test_loadedFileBox_data() {
            return [{ tag: "export", bundle: false }, { tag: "bundle", bundle: true }]
        }
        function test_loadedFileBox(data) {
            const dir = TestSupport.temporaryFolder()
            const folder = data.bundle ? dir + "/Reise.fcpxmld" : dir
            TestSupport.writeDocument(folder + (data.bundle ? "/Info.fcpxml" : "/Reise.fcpxml"), ["Interview"])
            const box = part("documentBox")
            verify(findChild(box, "emptyState").visible)
            viewModel.loadFile(data.bundle ? folder : dir + "/Reise.fcpxml")
            verify(!findChild(box, "emptyState").visible)
            verify(findChild(box, "loadedState").visible)
            compare(findChild(box, "loadedName").text, data.bundle ? "Info.fcpxml" : "Reise.fcpxml")
            compare(findChild(box, "loadedFolder").text, folder)
        }

        // The chooser cannot pick a folder: its bundle's Info.fcpxml stands for it.
        function test_chooserLoadsBundle_data() {
            return [{ tag: "Info.fcpxml of a bundle", folder: "/Trip.fcpxmld", chosen: "Info.fcpxml", name: "Trip.fcpxmld" },
                    { tag: "export", folder: "", chosen: "Reise.fcpxml", name: "Reise.fcpxml" }]
        }
        function test_chooserLoadsBundle(data) {
            const dir = TestSupport.temporaryFolder()
            TestSupport.writeDocument(dir + "/Trip.fcpxmld/Info.fcpxml", ["Interview"])
            TestSupport.writeDocument(dir + "/Reise.fcpxml", ["Interview"])
            waitForRendering(window)
            mouseClick(findChild(part("documentBox"), "chooseButton"))
            tryVerify(() => TestSupport.chooser().open)
            verify(TestSupport.chooseInChooser(dir + data.folder, data.chosen))
            tryVerify(() => viewModel.selectedFileURL.length > 0)
            compare(viewModel.selectedFileURL, dir + "/" + (data.name === "Trip.fcpxmld" ? "Trip.fcpxmld/Info.fcpxml" : data.name))
            const log = TestSupport.logEntries(viewModel).map((e) => e.message)
            verify(log.indexOf("Ausgewählt: " + data.name) >= 0, log.join("\n"))
            compare(viewModel.videoRoleList.count, 1)
        }

        // The header boxes at both sizes and in both languages: side by side, equally
        // wide and high, their state areas at least their minimum plus padding (44 + 24
        // empty, 60 + 16 loaded), the empty texts on at most two lines, a long name and
        // folder cut at their end.
        function test_headerBoxes_data() {
            const rows = []
            for (const size of [[900, 1120], [800, 900]])
                for (const language of ["de-DE", "en-US"])
                    for (const loaded of [false, true])
                        rows.push({ tag: size.join("x") + " " + language + (loaded ? " loaded" : " empty"),
                                    width: size[0], height: size[1], language: language, loaded: loaded })
            return rows
        }
        function test_headerBoxes(data) {
            LanguageRule.setOverride(data.language)
            window.width = data.width
            window.height = data.height
            if (data.loaded) {
                const dir = TestSupport.temporaryFolder() + "/Ein sehr langer Ordnername für das Projekt im Sommer"
                const document = TestSupport.writeDocument(dir + "/Reise nach Lissabon und Porto im Sommer 2026 Schnitt.fcpxml",
                                                           ["Interview"])
                viewModel.loadFile(document)
                verify(TestSupport.writeText(dir + "/Ausgabe für die Archivierung des Projekts/.keep", ""))
                viewModel.outputDirectory = dir + "/Ausgabe für die Archivierung des Projekts"
            }
            waitForRendering(window)
            const documentBox = part("documentBox")
            const outputBox = part("outputBox")
            const header = part("header")
            const top = (item) => item.mapToItem(header, 0, 0).y
            const left = (item) => item.mapToItem(header, 0, 0).x
            fuzzyCompare(top(documentBox), top(outputBox), 0.5)
            fuzzyCompare(documentBox.height, outputBox.height, 0.5)
            fuzzyCompare(documentBox.width, outputBox.width, 1)
            fuzzyCompare(left(outputBox) - (left(documentBox) + documentBox.width), 20, 1)
            const gear = part("settingsButton")
            fuzzyCompare(top(gear), top(outputBox), 0.5)
            fuzzyCompare(left(gear) + gear.width, data.width - 40, 1)
            for (const box of [documentBox, outputBox]) {
                verify(top(box) + box.height <= header.height, box.objectName + " below the header")
                const state = findChild(box, data.loaded ? "loadedState" : "emptyState")
                verify(state.visible)
                verify(state.height >= (data.loaded ? 76 : 68) - 0.5, box.objectName + " " + state.height)
                verify(top(state) + state.height <= top(box) + box.height, box.objectName + " state outside the box")
                if (data.loaded) {
                    for (const name of ["loadedName", "loadedFolder"]) {
                        const text = findChild(box, name)
                        compare(text.elide, Text.ElideRight)
                        compare(text.lineCount, 1)
                        verify(text.mapToItem(state, text.width, 0).x <= state.width - 8 + 0.5, name)
                    }
                } else {
                    const text = findChild(box, "emptyText")
                    verify(text.lineCount <= 2, box.objectName + ": " + text.lineCount + " lines")
                    const button = findChild(box, "chooseButton")
                    verify(text.mapToItem(state, text.width, 0).x <= button.mapToItem(state, 0, 0).x)
                }
            }
        }

        // "Log öffnen" of a failed run opens the settings sheet with its processing log
        // in sight; the gear button opens it at its top.
        function test_openLogShowsTheLog_data() {
            return [{ tag: "900x1120", width: 900, height: 1120 }, { tag: "800x900", width: 800, height: 900 }]
        }
        function test_openLogShowsTheLog(data) {
            window.width = data.width
            window.height = data.height
            const files = prepare(["Interview"])
            viewModel.loadFile(files.document)
            viewModel.outputDirectory = files.out
            viewModel.assignEffect("Interview", files.effect)
            // The output folder has become a file: the FCPXML cannot be written.
            verify(TestSupport.removePath(files.out))
            verify(TestSupport.writeText(files.out, ""))
            showSide(0)
            viewModel.startColorGrading()
            tryCompare(viewModel, "isProcessing", false, 20000)
            compare(viewModel.colorGradingStatus.kind, 2)
            const link = findChild(part("colorGradingView"), "openLog")
            verify(link.visible)
            mouseClick(link)
            const presenter = window.content.sheets
            tryCompare(presenter, "opened", true)
            const sheet = presenter.sheetItem
            const area = findChild(sheet, "scrollArea")
            const log = findChild(sheet, "logSection")
            tryVerify(() => {
                const top = log.mapToItem(area, 0, 0).y
                return area.contentY > 0 && top >= 0 && top + log.height <= area.height + 0.5
            }, 3000, "the log is not in sight")
            presenter.close()
            tryCompare(presenter, "visible", false)
            viewModel.showSettings = false

            mouseClick(part("settingsButton"))
            tryCompare(presenter, "opened", true)
            waitForRendering(presenter.sheetItem)
            compare(findChild(presenter.sheetItem, "scrollArea").contentY, 0)
            presenter.close()
            tryCompare(presenter, "visible", false)
        }

        // The side's scroll bar shows only while the side scrolls.
        function test_scrollBarOnlyWhenScrolling_data() {
            return [{ tag: "short side", width: 900, height: 1120, side: 1, loaded: false },
                    { tag: "long side", width: 800, height: 900, side: 1, loaded: true }]
        }
        function test_scrollBarOnlyWhenScrolling(data) {
            window.width = data.width
            window.height = data.height
            if (data.loaded) {
                const files = prepare(["Interview", "B-Roll", "A-cam", "Drohne", "Ton", "Titel"])
                viewModel.loadFile(files.document)
            }
            showSide(data.side)
            const area = part("scrollArea")
            const bar = findChild(area, "scrollBar")
            const scrolls = area.contentHeight > area.height + 0.5
            compare(scrolls, data.loaded)
            compare(bar.visible, scrolls)
            if (scrolls)
                verify(bar.size < 1)
        }

        function test_removeButtons() {
            const files = prepare()
            viewModel.loadFile(files.document)
            viewModel.outputDirectory = files.out
            verify(TestSupport.hasStoredSetting("outputDirectoryBookmark"))
            showSide(1)
            verify(part("archiveButton").enabled)

            mouseClick(findChild(part("outputBox"), "removeButton"))
            compare(viewModel.outputDirectory, "")
            verify(!TestSupport.hasStoredSetting("outputDirectoryBookmark"))
            verify(findChild(part("outputBox"), "emptyState").visible)
            verify(!part("archiveButton").enabled)

            mouseClick(findChild(part("documentBox"), "removeButton"))
            compare(viewModel.selectedFileURL, "")
            compare(viewModel.videoRoleList.count, 0)
            verify(findChild(part("documentBox"), "emptyState").visible)
            verify(findChild(part("archivingRoleGroupView"), "emptyState").visible)
        }

        function test_permissionAlert() {
            const files = prepare()
            viewModel.loadFile(files.document)
            viewModel.outputDirectory = files.out
            verify(TestSupport.removePath(files.out))
            showSide(1)
            for (let round = 0; round < 2; ++round) {
                mouseClick(part("archiveButton"))
                const alert = window.content.alert
                tryVerify(() => alert.opened)
                compare(findChild(alert.contentItem, "alertTitle").text, "Keine Schreibberechtigung")
                compare(findChild(alert.contentItem, "alertMessage").text, viewModel.permissionAlertMessage)
                compare(alert.buttons, ["OK"])
                verify(viewModel.showPermissionAlert)
                mouseClick(findChild(alert.contentItem, "alertButton0"))
                tryVerify(() => !alert.visible)
                verify(!viewModel.showPermissionAlert)
            }
        }

        function test_settingsSheet() {
            mouseClick(part("settingsButton"))
            verify(viewModel.showSettings)
            const sheets = window.content.sheets
            tryVerify(() => sheets.opened)
            mouseClick(findChild(sheets.sheetItem, "closeButton"))
            tryVerify(() => !sheets.visible)
            verify(!viewModel.showSettings)
            // Escape dismisses as well, and the flag follows.
            viewModel.showSettings = true
            tryVerify(() => sheets.opened)
            keyClick(Qt.Key_Escape)
            tryVerify(() => !sheets.visible)
            verify(!viewModel.showSettings)
        }

        function test_helpSheets_data() {
            return [
                { tag: "effects per role", side: 0, within: "colorGradingView", button: "infoButton",
                  title: "Effekte pro Video-Rolle" },
                { tag: "video description", side: 0, within: "youTubeDescriptionView", button: "infoButton",
                  title: "YouTube-Videobeschreibung" },
                { tag: "trimming", side: 1, within: "clipTrimmingGroupView", button: "infoButton",
                  title: "Clips kürzen" },
                { tag: "limitations", side: 1, within: "archivingSide", button: "limitationsButton",
                  title: "Einschränkungen der Trim-Funktion" }
            ]
        }
        function test_helpSheets(data) {
            showSide(data.side)
            const sheets = window.content.sheets
            // Twice: the panel stays usable after its sheet has closed.
            for (let round = 0; round < 2; ++round) {
                mouseClick(findChild(part(data.within), data.button))
                tryVerify(() => sheets.opened)
                compare(findChild(sheets.sheetItem, "sheetTitle").text, data.title)
                mouseClick(findChild(sheets.sheetItem, "closeButton"))
                tryVerify(() => !sheets.visible)
            }
            verify(!viewModel.showSettings)
        }

        function test_drops_data() {
            return [
                { tag: "a real export", item: "export", taken: true, loads: "SyncClipRoles.fcpxml" },
                { tag: "a bundle folder", item: "bundle", taken: true, loads: "Trip.fcpxmld/Info.fcpxml" },
                { tag: "a web address", item: "web", taken: false, reason: "" },
                { tag: "a text file", item: "text", taken: false, reason: "Keine FCPXML-Datei: notes.txt" },
                { tag: "a text file, in English", item: "text", taken: false, english: true,
                  reason: "Not an FCPXML file: notes.txt" },
                { tag: "only a text", item: "plain text", taken: false, reason: "" }
            ]
        }
        function test_drops(data) {
            if (data.english)
                LanguageRule.setOverride("en-US")
            const dir = TestSupport.temporaryFolder()
            TestSupport.writeDocument(dir + "/Trip.fcpxmld/Info.fcpxml", ["Interview"])
            TestSupport.writeText(dir + "/notes.txt", "notes")
            const urls = {
                "export": ["file://" + TestSupport.fixturesDir + "/SyncClipRoles.fcpxml"],
                "bundle": ["file://" + dir + "/Trip.fcpxmld"],
                "web": ["https://example.org/Reise.fcpxml"],
                "text": ["file://" + dir + "/notes.txt"],
                "plain text": []
            }[data.item]
            const dropArea = findChild(part("documentBox"), "dropArea")
            const logLines = TestSupport.logEntries(viewModel).length
            compare(TestSupport.dropOn(dropArea, urls, data.item === "plain text" ? "Reise.fcpxml" : ""), data.taken)
            if (data.taken) {
                tryVerify(() => viewModel.selectedFileURL.length > 0)
                verify(viewModel.selectedFileURL.endsWith(data.loads), viewModel.selectedFileURL)
                verify(viewModel.videoRoleList.count > 0)
                verify(!findChild(part("documentBox"), "errorLine").visible)
            } else {
                wait(50)
                compare(viewModel.selectedFileURL, "")
                compare(TestSupport.logEntries(viewModel).length, logLines)
                // The box that took the drop says why it refused it.
                const box = part("documentBox")
                compare(findChild(box, "errorLine").visible, data.reason.length > 0)
                if (data.reason.length > 0)
                    compare(findChild(box, "errorText").text, data.reason)
            }
            // The output folder's box takes no drop.
            verify(!TestSupport.dropOn(findChild(part("outputBox"), "emptyState"),
                                       ["file://" + TestSupport.fixturesDir + "/SyncClipRoles.fcpxml"]))
        }

        // A document that does not parse stays selected, with the log's error line in
        // its box and no check mark, from the first frame on.
        function test_documentThatDoesNotLoad_data() {
            return [{ tag: "not well-formed", text: "<fcpxml version=\"1.10\"><resources>" },
                    { tag: "empty", text: "" }]
        }
        function test_documentThatDoesNotLoad(data) {
            const dir = TestSupport.temporaryFolder()
            verify(TestSupport.writeText(dir + "/Kaputt.fcpxml", data.text))
            const box = part("documentBox")
            const symbols = []
            const symbol = findChild(box, "loadedSymbol")
            // What each drawn frame shows.
            const watch = () => { if (findChild(box, "loadedState").visible) symbols.push(symbol.name) }
            root.Window.window.frameSwapped.connect(watch)
            verify(TestSupport.dropOn(findChild(box, "dropArea"), ["file://" + dir + "/Kaputt.fcpxml"]))
            tryVerify(() => viewModel.selectedFileURL.length > 0)
            const entries = TestSupport.logEntries(viewModel)
            const line = entries[entries.length - 1].message
            verify(line.indexOf("Fehler beim Parsen der Rollen: ") === 0, line)
            verify(findChild(box, "loadedState").visible)
            compare(findChild(box, "loadedName").text, "Kaputt.fcpxml")
            verify(findChild(box, "errorLine").visible)
            compare(findChild(box, "errorText").text, line)
            compare(symbol.name, "exclamationmark.triangle.fill")
            tryVerify(() => symbols.length > 0)
            compare(symbols.indexOf("checkmark.circle.fill"), -1)
            root.Window.window.frameSwapped.disconnect(watch)
            // No start: every start button is off and names the error as its reason.
            verify(TestSupport.writeText(dir + "/out/.keep", ""))
            viewModel.outputDirectory = dir + "/out"
            viewModel.exportChapterMarkers = true
            for (const side of [0, 1]) {
                showSide(side)
                const buttons = side === 0 ? [findChild(part("youTubeDescriptionView"), "startButton"),
                                              findChild(part("colorGradingView"), "startButton")]
                                           : [part("archiveButton")]
                for (const button of buttons)
                    verify(!button.enabled, button.objectName + " on side " + side)
                const lines = side === 0 ? [findChild(part("youTubeDescriptionView"), "statusLine"),
                                            findChild(part("colorGradingView"), "statusLine")]
                                         : [findChild(part("statusBlock"), "statusLine")]
                for (const statusLine of lines)
                    compare(findChild(statusLine, "hint").text, line)
            }
            viewModel.startYouTubeDescription()
            verify(!viewModel.isProcessing)
            // A document that loads clears it.
            mouseClick(findChild(box, "removeButton"))
            viewModel.loadFile(TestSupport.writeDocument(dir + "/Reise.fcpxml", ["Interview"]))
            verify(!findChild(box, "errorLine").visible)
            compare(symbol.name, "checkmark.circle.fill")
            compare(findChild(findChild(part("statusBlock"), "statusLine"), "hint").text, "")
            verify(part("archiveButton").enabled)
        }

        // An effect comes by a drop on the zone, or through the chooser that a click,
        // Space or Return on the zone opens; either way it is assigned, or refused in the card.
        function test_effectDrops_data() {
            const rows = [
                { tag: "Motion effect in capitals", file: "Warm.MOEF", assigned: "Warm" },
                { tag: "effects preset with a capital P", file: "Look.effectsPreset", assigned: "Look" },
                { tag: "a text file", file: "notes.txt", assigned: "", reason: "Keine Effektdatei: notes.txt" },
                { tag: "an effects preset without an identifier", file: "Kaputt.effectsPreset", assigned: "",
                  logged: "Effekt konnte nicht gelesen werden: " }
            ]
            const all = rows.map((row) => Object.assign({ by: "drop" }, row))
            for (const by of ["Space", "Return", "click"])
                for (const row of rows)
                    all.push(Object.assign({}, row, { tag: row.tag + ", chosen by " + by, by: by }))
            all.push({ tag: "during a run", by: "drop", file: "Warm.MOEF", running: true, assigned: "" })
            return all
        }
        function cleanup() {
            TestSupport.cancelChooser()
            tryVerify(() => !TestSupport.chooser().open)
        }
        function test_effectDrops(data) {
            const files = prepare(["Interview"])
            TestSupport.writeText(files.dir + "/Warm.MOEF", "motion")
            TestSupport.writeText(files.dir + "/Look.effectsPreset", "FxPlug:12345678-1234-1234-1234-123456789ABC")
            TestSupport.writeText(files.dir + "/notes.txt", "notes")
            TestSupport.writeText(files.dir + "/Kaputt.effectsPreset", "no identifier here")
            viewModel.loadFile(files.document)
            viewModel.outputDirectory = files.out
            viewModel.exportChapterMarkers = true
            showSide(0)
            const card = findChild(part("colorGradingView"), "roleGrid").children[0]
            const zone = findChild(card, "dropArea")
            if (data.running) {
                viewModel.startYouTubeDescription()
                verify(viewModel.isProcessing)
            }
            const logLines = TestSupport.logEntries(viewModel).length
            if (data.by === "drop") {
                TestSupport.dropOn(zone, ["file://" + files.dir + "/" + data.file])
            } else {
                const button = findChild(card, "dropZone")
                if (data.by === "click") {
                    mouseClick(button)
                } else {
                    button.forceActiveFocus(Qt.TabFocusReason)
                    verify(findChild(button, "focusRing").visible)
                    keyClick(data.by === "Space" ? Qt.Key_Space : Qt.Key_Return)
                }
                tryVerify(() => TestSupport.chooser().open)
                compare(TestSupport.chooser().title, "Wähle einen Effekt für Interview")
                verify(TestSupport.chooseInChooser(files.dir, data.file))
                tryVerify(() => !TestSupport.chooser().open)
            }
            wait(50)
            if (data.assigned.length > 0) {
                tryVerify(() => viewModel.roleEffectMappings["Interview"] !== undefined)
                compare(viewModel.roleEffectMappings["Interview"].name, data.assigned)
                const shown = findChild(part("colorGradingView"), "roleGrid").children[0]
                tryVerify(() => findChild(shown, "effectRow").visible)
                compare(findChild(shown, "effectName").text, data.assigned)
                verify(!findChild(shown, "dropZone").visible)
                // Chosen by the keys, the keys go on at the effect's ✕.
                if (data.by === "Space" || data.by === "Return")
                    tryVerify(() => findChild(shown, "removeEffect").activeFocus)
            } else if (data.logged) {
                // The log's line, in the card that took the drop.
                compare(Object.keys(viewModel.roleEffectMappings).length, 0)
                compare(TestSupport.logEntries(viewModel).length, logLines + 1)
                const line = TestSupport.logEntries(viewModel)[logLines].message
                verify(line.indexOf(data.logged) === 0, line)
                tryCompare(findChild(card, "dropText"), "text", line)
                verify(findChild(card, "dropZone").visible)
            } else {
                compare(Object.keys(viewModel.roleEffectMappings).length, 0)
                if (!data.running)
                    compare(TestSupport.logEntries(viewModel).length, logLines)
                if (data.reason)
                    tryCompare(findChild(card, "dropText"), "text", data.reason)
            }
            tryCompare(viewModel, "isProcessing", false, 20000)
        }

        function test_texts_data() {
            return [
                { tag: "German empty", language: "de-DE", loaded: false, side: 0, expected: [
                    "FCPXML Datei", "FCPXML hier ablegen", "Datei wählen...", "Zielordner", "Kein Ordner ausgewählt",
                    "Ordner wählen...", "Pre-Production", "Archivierung", "Während des Schnitts. Mehrfach nutzbar.",
                    "Color-Grading",
                    "Wendet Effekte basierend auf FCP-Rollen an. Effekte per Drag & Drop pro Rolle zuordnen.",
                    "Keine Rollen gefunden. Bitte FCPXML laden.", "Color-Grading ausführen", "Videobeschreibung",
                    "Erstellt Textdateien für YouTube-Uploads mit Kapitelmarkern und zweisprachiger Beschreibung.",
                    "Kapitelmarker einbeziehen", "Videobeschreibung (NOTRIX) einbeziehen",
                    "YouTube-Beschreibung erstellen", "noch nicht ausgeführt"] },
                { tag: "English empty", language: "en-US", loaded: false, side: 0, expected: [
                    "FCPXML File", "Drop FCPXML here", "Select File...", "Output Folder", "No folder selected",
                    "Select Folder...", "Pre-Production", "Archiving", "During editing. Can be used multiple times.",
                    "Color-Grading", "Applies effects based on FCP roles. Assign effects per role via drag & drop.",
                    "No roles found. Please load FCPXML.", "Execute Color Grading", "Video Description",
                    "Creates text files for YouTube uploads with chapter markers and bilingual description.",
                    "Include chapter markers", "Include video description (NOTRIX)", "Create YouTube Description",
                    "noch nicht ausgeführt"] },
                { tag: "German loaded", language: "de-DE", loaded: true, side: 0, expected: [
                    "Reise.fcpxml", "out", "Interview", "B-Roll", "1 Clips", "Effekt hier ablegen", "Warm"] },
                { tag: "English loaded", language: "en-US", loaded: true, side: 0, expected: [
                    "Reise.fcpxml", "out", "Interview", "B-Roll", "1 Clips", "Drop effect here", "Warm"] },
                { tag: "German archiving empty", language: "de-DE", loaded: false, side: 1, expected: [
                    "Archivierung",
                    "Nach Abschluß aller Bearbeitungen. Diese Aktion erzeugt Kopien Deiner Projektmedien und speichert sie an Deinem Ziel.",
                    "Auswahl Clips", "Es werden alle Clips der ausgewählten Rollen gekürzt.",
                    "Keine Rollen gefunden. Bitte FCPXML laden.", "Clips schneiden", "Puffer (Sekunden):",
                    "Wie viele Sekunden vor/nach jedem Clip behalten werden.", "Min. Segment (Sekunden):",
                    "Minimale Länge eines beibehaltenen Segments.", "10s", "20s", "Archivieren",
                    "noch nicht ausgeführt"] },
                { tag: "English archiving empty", language: "en-US", loaded: false, side: 1, expected: [
                    "Archiving",
                    "After picture lock. This action creates copies of your projects media files and saves them to the destination.",
                    "Select Clips", "All clips of the selected roles will be trimmed.",
                    "No roles found. Please load FCPXML.", "Trim Clips", "Trim handles (seconds):",
                    "How many seconds to keep before/after each clip.", "Min. Segment (seconds):",
                    "Minimum length of a retained segment.", "10s", "20s", "Archivieren", "noch nicht ausgeführt"] },
                { tag: "German archiving loaded", language: "de-DE", loaded: true, side: 1, expected: [
                    "Interview", "B-Roll", "1 Clips", "Alle wählen", "Keine wählen"] },
                { tag: "English archiving loaded", language: "en-US", loaded: true, side: 1, expected: [
                    "Interview", "B-Roll", "1 Clips", "Select all", "Select none"] }
            ]
        }
        function test_texts(data) {
            LanguageRule.setOverride(data.language)
            if (data.loaded) {
                const files = prepare()
                viewModel.loadFile(files.document)
                viewModel.outputDirectory = files.out
                viewModel.assignEffect("Interview", files.effect)
            }
            showSide(data.side)
            const shown = texts(window)
            for (const text of data.expected)
                verify(shown.indexOf(text) >= 0, "missing \"" + text + "\" in " + JSON.stringify(shown))
            compare(part("settingsButton").toolTipText, data.language === "de-DE" ? "Einstellungen" : "Settings")
            compare(part("workflowChooser").label, "Workflow")
            // No text of the other language shows.
            const other = data.language === "de-DE" ? ["Select File...", "Archiving", "Select all", "Drop effect here"]
                                                    : ["Datei wählen...", "Archivierung", "Alle wählen", "Effekt hier ablegen"]
            for (const text of other)
                verify(shown.indexOf(text) < 0, "shows \"" + text + "\"")
        }

        function test_chooserSwitchesSides() {
            compare(viewModel.selectedWorkflow, 0)
            verify(findChild(window, "preProductionSide") !== null)
            mouseClick(part("segment1"))
            compare(viewModel.selectedWorkflow, 1)
            tryVerify(() => findChild(window, "archivingSide") !== null)
            tryVerify(() => findChild(window, "preProductionSide") === null)
            verify(part("workflowChooser").width <= 400)
            viewModel.selectedWorkflow = 2
            tryVerify(() => findChild(window, "archivingSide") === null && findChild(window, "preProductionSide") === null)
        }
    }
}

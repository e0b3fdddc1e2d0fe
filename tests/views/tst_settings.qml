import QtQuick
import QtTest
import QtQuick.Controls
import Collatix
import CollatixTest

// The settings sheet through the window's presenter: the description editors, the
// saved assignments, the installers' flow, the ffmpeg notice, the log view and
// every text in both languages.
Item {
    id: root
    width: 1000
    height: 800

    Component { id: windowModelComponent; WindowModel {} }
    Component {
        id: settings
        SettingsView { viewModel: root.windowModel ? root.windowModel.viewModel : null }
    }
    property var windowModel: null
    SheetPresenter { id: presenter }

    TestCase {
        name: "SettingsSheet"
        when: windowShown

        property var sheet: null
        readonly property var viewModel: root.windowModel ? root.windowModel.viewModel : null

        function init() {
            TestSupport.resetEnvironment()
            LanguageRule.setOverride("de-DE")
            root.windowModel = windowModelComponent.createObject(root)
            sheet = open()
        }
        function cleanup() {
            if (sheet && sheet.alert.visible)
                sheet.alert.close()
            presenter.close()
            tryCompare(presenter, "visible", false)
            root.windowModel.destroy()
            root.windowModel = null
            TestSupport.endInstallerSandbox()
            TestSupport.blockMappingFile(false)
            TestSupport.clearOpenedLinks()
            LanguageRule.setOverride(null)
        }

        function open() {
            presenter.present(settings)
            tryCompare(presenter, "opened", true)
            // The columns are laid out at the next frame.
            waitForRendering(presenter.sheetItem)
            return presenter.sheetItem
        }
        function reopen() {
            presenter.close()
            tryCompare(presenter, "visible", false)
            sheet = open()
        }
        function child(name, within) { return findChild(within || sheet, name) }
        // Scrolls the sheet until the item is in view, and gives it back.
        function reveal(item) {
            const scroll = child("scrollArea")
            const y = item.mapToItem(scroll.contentItem, 0, 0).y
            scroll.contentY = Math.max(0, Math.min(y - 20, scroll.contentHeight - scroll.height))
            return item
        }
        function click(item) {
            mouseClick(reveal(item))
        }
        function lastLogLine() {
            const entries = TestSupport.logEntries(viewModel)
            return entries[entries.length - 1].symbol + " " + entries[entries.length - 1].message
        }
        function texts(item) {
            const found = []
            function walk(node) {
                if (!node.visible)
                    return
                if (node.text !== undefined && typeof node.text === "string" && node.text.length > 0)
                    found.push(node.text)
                for (let i = 0; i < node.children.length; ++i)
                    walk(node.children[i])
            }
            walk(item)
            return found
        }
        function typeInto(editor, characters) {
            const area = child("textEditor", editor)
            area.forceActiveFocus()
            area.cursorPosition = area.length
            for (const c of characters)
                keyClick(c)
        }

        // ---- Description editors ----

        function editors() {
            return [
                { tag: "first", editor: "firstEditor", key: "youtubeDescription1", other: "youtubeDescription2" },
                { tag: "second", editor: "secondEditor", key: "youtubeDescription2", other: "youtubeDescription1" }
            ]
        }

        function test_editSaveAndCancel_data() { return editors() }
        function test_editSaveAndCancel(data) {
            viewModel[data.key] = "Alt 🎬"
            viewModel[data.other] = "Andere 🌍"
            const editor = child(data.editor)
            compare(child("collapsedText", editor).text, "Alt 🎬")
            verify(child("editButton", editor) !== null)

            click(child("editButton", editor))
            verify(editor.isExpanded)
            compare(child("headerButton", editor).item, null)
            verify(!child("collapsedText", editor).visible)
            const save = child("saveButton", editor)
            compare(child("textEditor", editor).text, "Alt 🎬")
            verify(!save.enabled)
            verify(!save.isEnabled)
            compare(save.opacity, 0.7)

            typeInto(editor, "x")
            compare(editor.workingCopy, "Alt 🎬x")
            verify(save.enabled && save.isEnabled)
            keyClick(Qt.Key_Backspace)
            verify(!save.enabled)

            // Cancel stores and logs nothing; the next Edit starts from the stored text.
            typeInto(editor, "y")
            const logCount = TestSupport.logEntries(viewModel).length
            click(child("cancelButton", editor))
            verify(!editor.isExpanded)
            compare(viewModel[data.key], "Alt 🎬")
            compare(TestSupport.logEntries(viewModel).length, logCount)
            compare(TestSupport.userDefault(data.key), undefined)
            click(child("editButton", editor))
            compare(child("textEditor", editor).text, "Alt 🎬")

            typeInto(editor, " neu")
            click(child("saveButton", editor))
            verify(!editor.isExpanded)
            compare(viewModel[data.key], "Alt 🎬 neu")
            compare(child("collapsedText", editor).text, "Alt 🎬 neu")
            compare(TestSupport.userDefault(data.key), "Alt 🎬 neu")
            compare(TestSupport.userDefault(data.other), "Andere 🌍")
            compare(TestSupport.logEntries(viewModel).length, logCount + 1)
            compare(lastLogLine(), "✅ YouTube-Beschreibungen gespeichert")
        }

        function test_collapsedText_data() {
            return [
                { tag: "empty", text: "", shown: "Keine Beschreibung gesetzt", italic: true, color: Theme.textTertiary },
                { tag: "only blanks", text: "  \n ", shown: "  \n ", italic: false, color: Theme.textSecondary },
                { tag: "five lines", text: "1\n2\n3\n4\n5", shown: "1\n2\n3\n4\n5", italic: false,
                  color: Theme.textSecondary, truncated: true }
            ]
        }
        function test_collapsedText(data) {
            viewModel.youtubeDescription1 = data.text
            const text = child("collapsedText", sheet.firstEditor)
            compare(text.text, data.shown)
            compare(text.font.italic, data.italic)
            verify(Qt.colorEqual(text.color, data.color))
            compare(text.lineCount, data.truncated ? 3 : text.lineCount)
            compare(text.truncated, data.truncated === true)
            if (data.truncated) {
                click(child("editButton", sheet.firstEditor))
                compare(child("textEditor", sheet.firstEditor).text, data.text)
            }
        }

        function test_bothEditorsOpenAtOnce() {
            viewModel.youtubeDescription1 = "Eins"
            viewModel.youtubeDescription2 = "Zwei"
            click(child("editButton", sheet.firstEditor))
            click(child("editButton", sheet.secondEditor))
            typeInto(sheet.firstEditor, "!")
            typeInto(sheet.secondEditor, "?")
            click(child("saveButton", sheet.firstEditor))
            verify(!sheet.firstEditor.isExpanded)
            verify(sheet.secondEditor.isExpanded)
            compare(sheet.secondEditor.workingCopy, "Zwei?")
            compare(viewModel.youtubeDescription1, "Eins!")
            compare(viewModel.youtubeDescription2, "Zwei")
        }

        // The close button closes and drops what was typed; Escape asks first while an
        // editor holds unsaved text (keep editing, or discard and close), and closes at
        // once without.
        function test_closing_data() {
            const german = { title: "Änderungen verwerfen?", buttons: ["Weiter bearbeiten", "Verwerfen"] }
            const english = { title: "Discard changes?", buttons: ["Keep Editing", "Discard"] }
            return [{ tag: "close button", by: "close button", typed: true, closes: true },
                    { tag: "Escape, discarded", by: "Escape", typed: true, asks: german, answer: 1, closes: true },
                    { tag: "Escape in the editor, kept", by: "Escape in the editor", typed: true, asks: german,
                      answer: 0, closes: false },
                    { tag: "Escape in the editor, discarded in English", by: "Escape in the editor", typed: true,
                      language: "en-US", asks: english, answer: 1, closes: true },
                    { tag: "Escape in the editor, kept by Escape", by: "Escape in the editor", typed: true,
                      asks: german, answer: -1, closes: false },
                    { tag: "Escape without changes", by: "Escape in the editor", typed: false, closes: true }]
        }
        function test_closing(data) {
            if (data.language) {
                LanguageRule.setOverride(data.language)
                reopen()
            }
            viewModel.youtubeDescription2 = "Gespeichert"
            click(child("editButton", sheet.secondEditor))
            if (data.typed)
                typeInto(sheet.secondEditor, " ungespeichert")
            if (data.by === "close button") {
                mouseClick(child("closeButton"))
            } else {
                if (data.by === "Escape")
                    sheet.forceActiveFocus()
                keyClick(Qt.Key_Escape)
            }
            if (data.asks) {
                tryCompare(sheet.alert, "opened", true)
                compare(sheet.alert.title, data.asks.title)
                compare(sheet.alert.buttons, data.asks.buttons)
                verify(presenter.visible)
                if (data.answer < 0)
                    keyClick(Qt.Key_Escape)
                else {
                    const button = findChild(sheet.alert.contentItem, "alertButton" + data.answer)
                    waitForItemPolished(sheet.alert.contentItem)
                    tryVerify(() => button.width > 0)
                    mouseClick(button)
                }
                tryCompare(sheet.alert, "visible", false)
            }
            if (!data.closes) {
                wait(50)
                verify(presenter.visible)
                verify(sheet.secondEditor.isExpanded)
                compare(sheet.secondEditor.workingCopy, "Gespeichert ungespeichert")
                tryVerify(() => child("textEditor", sheet.secondEditor).activeFocus)
                return
            }
            tryCompare(presenter, "visible", false)
            compare(viewModel.youtubeDescription2, "Gespeichert")
            sheet = open()
            verify(!sheet.firstEditor.isExpanded)
            verify(!sheet.secondEditor.isExpanded)
            compare(sheet.firstEditor.workingCopy, "")
            compare(sheet.secondEditor.workingCopy, "")
            compare(child("collapsedText", sheet.secondEditor).text, "Gespeichert")
        }

        // The description field is a form's field: Tab, Shift+Tab and Ctrl+Tab move the
        // focus out and leave the text as typed; Ctrl+Return saves.
        function test_formKeys_data() {
            return [{ tag: "Tab", key: Qt.Key_Tab, modifiers: Qt.NoModifier, forward: true },
                    { tag: "Shift+Tab", key: Qt.Key_Backtab, modifiers: Qt.ShiftModifier, forward: false },
                    { tag: "Ctrl+Tab", key: Qt.Key_Tab, modifiers: Qt.ControlModifier, forward: true },
                    { tag: "Ctrl+Return", key: Qt.Key_Return, modifiers: Qt.ControlModifier, saves: true }]
        }
        function test_formKeys(data) {
            viewModel.youtubeDescription1 = "Alt"
            const editor = sheet.firstEditor
            click(child("editButton", editor))
            typeInto(editor, " neu")
            const area = child("textEditor", editor)
            verify(area.activeFocus)
            keyClick(data.key, data.modifiers)
            if (data.saves) {
                verify(!editor.isExpanded)
                compare(viewModel.youtubeDescription1, "Alt neu")
                compare(lastLogLine(), "✅ YouTube-Beschreibungen gespeichert")
                return
            }
            verify(!area.activeFocus)
            compare(area.text, "Alt neu")
            compare(editor.workingCopy, "Alt neu")
            verify(editor.isExpanded)
            const focused = root.Window.activeFocusItem
            if (data.forward)
                compare(focused, child("cancelButton", editor))
            else
                verify(focused !== area && focused !== null)
        }

        function test_scrollsWhenTallerThanTheWindow() {
            compare(sheet.width, 600)
            verify(sheet.implicitHeight > root.height, sheet.implicitHeight)
            compare(sheet.height, root.height - 40)
            const scroll = child("scrollArea")
            verify(scroll.contentHeight > scroll.height)
            const bar = child("closeBar")
            const barY = bar.mapToItem(sheet, 0, 0).y
            scroll.contentY = scroll.contentHeight - scroll.height
            compare(bar.mapToItem(sheet, 0, 0).y, barY)
            compare(barY + bar.height, sheet.height)
        }

        // ---- Saved assignments ----

        function test_deleteAll_data() {
            return [
                { tag: "with rows", rows: { "b-roll": "Warm", "Interview": "Kühl", "A-cam": "LUT 1",
                                            "😀": "Emoji", "！": "Breit", "Ω": "Omega" },
                  order: ["A-cam", "Interview", "b-roll", "Ω", "！", "😀"], file: '{"mappings":{}}' },
                { tag: "none", rows: {}, order: [] },
                { tag: "unwritable file", rows: { "A-cam": "LUT 1" }, order: ["A-cam"], blocked: true, file: "" }
            ]
        }
        function test_deleteAll(data) {
            TestSupport.setAssignments(viewModel, data.rows)
            const section = child("assignmentsSection")
            const button = child("deleteAllButton", section)
            const repeater = child("assignmentRows", section)
            compare(repeater.count, data.order.length)
            for (let i = 0; i < data.order.length; ++i) {
                compare(repeater.itemAt(i).role, data.order[i])
                compare(repeater.itemAt(i).effect, data.rows[data.order[i]])
            }
            compare(child("noAssignments", section).visible, data.order.length === 0)
            compare(child("assignmentBox", section).visible, data.order.length > 0)
            compare(button.enabled, data.order.length > 0)
            if (data.order.length === 0) {
                const logCount = TestSupport.logEntries(viewModel).length
                click(button)
                compare(TestSupport.logEntries(viewModel).length, logCount)
                return
            }
            TestSupport.blockMappingFile(data.blocked === true)
            click(button)
            compare(repeater.count, 0)
            verify(child("noAssignments", section).visible)
            verify(!button.enabled)
            compare(Object.keys(viewModel.roleEffectMappings).length, 0)
            compare(lastLogLine(), "ℹ️ Alle Effektzuordnungen gelöscht")
            compare(TestSupport.mappingFileContent(), data.file)
        }

        // While a run is under way the button is disabled, as the view model refuses it.
        function test_deleteAllDisabledDuringRun() {
            const dir = TestSupport.temporaryFolder()
            viewModel.loadFile(TestSupport.writeDocument(dir + "/Reise.fcpxml", ["Interview"]))
            verify(TestSupport.writeText(dir + "/out/.keep", ""))
            viewModel.outputDirectory = dir + "/out"
            viewModel.exportChapterMarkers = true
            TestSupport.setAssignments(viewModel, { "Interview": "Warm" })
            const button = child("deleteAllButton", child("assignmentsSection"))
            verify(button.enabled)
            viewModel.startYouTubeDescription()
            verify(viewModel.isProcessing)
            verify(!button.enabled)
            tryCompare(viewModel, "isProcessing", false, 20000)
            verify(button.enabled)
        }

        // A long role or effect name wraps inside the assignment box, short ones stay on one line.
        function test_longNamesWrapInsideTheBox() {
            TestSupport.setAssignments(viewModel, { "A-cam": "LUT",
                                                    "Zweite Kamera (Totale vom Stativ im Innenhof)":
                                                        "Warmer Sonnenuntergang mit leichter Körnung und sanftem Kontrast" })
            const section = child("assignmentsSection")
            const box = child("assignmentBox", section)
            const repeater = child("assignmentRows", section)
            waitForRendering(box)
            verify(box.width <= child("noAssignments", section).parent.width)
            for (let i = 0; i < repeater.count; ++i) {
                const row = repeater.itemAt(i)
                const right = row.mapToItem(box, row.width, 0).x
                verify(right <= box.width - 8, right + " in " + box.width)
            }
            for (const name of ["roleName", "effectName"]) {
                compare(child(name, repeater.itemAt(0)).lineCount, 1)
                verify(child(name, repeater.itemAt(1)).lineCount > 1, name)
            }
        }

        // ---- Installers ----

        function installRow(which) { return child(which === "titles" ? "titlesRow" : "effectRow") }
        // Return presses the alert's first button.
        function pressAlert() {
            tryCompare(sheet.alert, "opened", true)
            keyClick(Qt.Key_Return)
        }
        // The installer's folder chooser once it is open.
        function openChooser() {
            tryVerify(() => TestSupport.chooser().open)
            return TestSupport.chooser()
        }
        function chooseFolder(path) {
            openChooser()
            verify(TestSupport.chooseInChooser(path))
            tryVerify(() => !TestSupport.chooser().open)
        }
        function checkRow(which, installed) {
            const row = installRow(which)
            compare(child("installStatus", row).text, installed ? Lang.t("✅ Installiert", "✅ Installed")
                                                                : Lang.t("Nicht installiert", "Not installed"))
            verify(Qt.colorEqual(child("installStatus", row).color, installed ? Theme.accentGreen : Theme.textTertiary))
            compare(child("installButton", row).iconName, installed ? "arrow.clockwise" : "square.and.arrow.down")
        }

        function test_install_data() {
            const titles = "Movies/Motion Templates.localized/Titles.localized"
            const effects = "Movies/Motion Templates.localized/Effects.localized"
            return [
                { tag: "titles", which: "titles", folder: titles, installed: true,
                  chooserTitle: "Titles-Ordner auswählen", chooserMessage: "Wähle den 'Titles.localized' Ordner",
                  title: "Installation erfolgreich", message: "NOTRIX-Titel wurden erfolgreich installiert. Du findest sie in Motion unter:\nTitel → Reelwright" },
                { tag: "effect", which: "effect", folder: effects, installed: true, chooserTitle: "",
                  chooserMessage: "Wähle den 'Effects.localized' Ordner",
                  title: "Installation erfolgreich", message: "Standard-Effekt wurde erfolgreich installiert. Du findest ihn in Motion unter:\nEffects → Reelwright" },
                { tag: "titles in English", which: "titles", folder: titles, installed: true, language: "en-US",
                  chooserTitle: "Select Titles Folder", chooserMessage: "Wähle den 'Titles.localized' Ordner",
                  title: "Installation Successful", message: "NOTRIX titles were successfully installed. You can find them in Motion under:\nTitles → Reelwright" },
                { tag: "titles cancelled", which: "titles", cancel: true, installed: false,
                  title: "Installation fehlgeschlagen", message: "Installation abgebrochen" },
                { tag: "effect cancelled in English", which: "effect", cancel: true, installed: false, language: "en-US",
                  title: "Installation fehlgeschlagen", message: "Installation abgebrochen" },
                { tag: "titles wrong folder, then retry", which: "titles", wrong: "Movies/titles", folder: titles,
                  installed: true, title: "Installation erfolgreich",
                  message: "NOTRIX-Titel wurden erfolgreich installiert. Du findest sie in Motion unter:\nTitel → Reelwright" },
                { tag: "effect wrong folder, then cancel", which: "effect",
                  wrong: "Movies/Motion Templates.localized", cancelAfterWrong: true, installed: false,
                  title: "Installation fehlgeschlagen", message: "Installation abgebrochen" },
                { tag: "effect archive missing", which: "effect", noArchive: true, installed: false,
                  title: "Installation fehlgeschlagen", message: "ReelwrightEffekt.moef nicht im App-Bundle gefunden" }
            ]
        }
        function test_install(data) {
            const home = TestSupport.beginInstallerSandbox()
            verify(home.length > 0)
            if (data.language)
                LanguageRule.setOverride(data.language)
            if (data.noArchive)
                verify(TestSupport.removePath(TestSupport.resourcesFolder() + "/ReelwrightEffekt.zip"))
            if (data.folder)
                TestSupport.makeFolder(home + "/" + data.folder)
            reopen()
            checkRow("titles", false)
            checkRow("effect", false)
            click(child("installButton", installRow(data.which)))

            if (!data.noArchive) {
                // The chooser carries the installer's message itself: no alert before it.
                const chooser = openChooser()
                verify(!sheet.alert.opened)
                if (data.chooserTitle !== undefined)
                    compare(chooser.title, data.chooserTitle)
                if (data.chooserMessage !== undefined)
                    verify(chooser.message.startsWith(data.chooserMessage), chooser.message)
                verify(chooser.folders)
                if (data.which === "effect")
                    compare(chooser.acceptText, "Auswählen")
                // It opens in the Titles or Effects folder where there is one.
                if (data.folder && !data.wrong)
                    compare(chooser.folder, home + "/" + data.folder)
                if (data.cancel) {
                    verify(TestSupport.cancelChooser())
                } else {
                    if (data.wrong) {
                        TestSupport.makeFolder(home + "/" + data.wrong)
                        chooseFolder(home + "/" + data.wrong)
                        tryCompare(sheet.alert, "opened", true)
                        compare(sheet.alert.title, "Falscher Ordner ausgewählt")
                        verify(sheet.alert.message.endsWith("Du hast gewählt: " + data.wrong.split("/").pop()))
                        compare(sheet.alert.buttons, ["Erneut versuchen", "Abbrechen"])
                        if (data.cancelAfterWrong) {
                            // Escape is the alert's last button; the sheet stays.
                            keyClick(Qt.Key_Escape)
                        } else {
                            pressAlert()
                            // Straight back to a chooser like the first, on the folder to confirm.
                            const again = openChooser()
                            verify(!sheet.alert.opened)
                            compare(again.title, chooser.title)
                            compare(again.message, chooser.message)
                            compare(again.folder, home + "/" + data.folder)
                        }
                    }
                    if (data.folder) {
                        // One click confirms the folder the chooser shows.
                        openChooser()
                        verify(TestSupport.clickChooserConfirm())
                    }
                }
            }
            tryCompare(sheet.alert, "opened", true)
            compare(sheet.alert.title, data.title)
            compare(sheet.alert.message, data.message)
            compare(sheet.alert.buttons, ["OK"])
            verify(presenter.visible)
            pressAlert()
            tryCompare(sheet.alert, "visible", false)
            verify(!sheet.installFlow.busy)
            checkRow(data.which, data.installed)
            checkRow(data.which === "titles" ? "effect" : "titles", false)
        }

        // The effect row tests the file system again at every opening of the sheet.
        function test_effectRemovedOutside() {
            const home = TestSupport.beginInstallerSandbox()
            const effects = home + "/Movies/Motion Templates.localized/Effects.localized"
            TestSupport.makeFolder(effects)
            reopen()
            click(child("installButton", installRow("effect")))
            chooseFolder(effects)
            pressAlert()
            checkRow("effect", true)
            verify(TestSupport.removePath(effects + "/Reelwright"))
            reopen()
            checkRow("effect", false)
        }

        // ---- ffmpeg notice ----

        function test_licenceLine_data() {
            return [
                { tag: "GPL, German", configuration: "--enable-gpl --enable-libx265", language: "de-DE",
                  notice: "Diese Software nutzt FFmpeg unter der GNU General Public License Version 2 oder später.\n\nDen vollständigen Lizenztext finden Sie unter:",
                  address: "https://www.gnu.org/licenses/old-licenses/gpl-2.0.html" },
                { tag: "GPL, English", configuration: "--enable-gpl --enable-libx265", language: "en-US",
                  notice: "This software uses FFmpeg under the GNU General Public License Version 2 or later.\n\nThe full license text can be found at:",
                  address: "https://www.gnu.org/licenses/old-licenses/gpl-2.0.html" },
                { tag: "LGPL, German", configuration: "--enable-shared", language: "de-DE",
                  notice: "Diese Software nutzt FFmpeg unter der GNU Lesser General Public License Version 3.\n\nDen vollständigen Lizenztext finden Sie unter:",
                  address: "https://www.gnu.org/licenses/lgpl-3.0.html" },
                { tag: "LGPL, English", configuration: "--enable-shared", language: "en-US",
                  notice: "This software uses FFmpeg under the GNU Lesser General Public License Version 3.\n\nThe full license text can be found at:",
                  address: "https://www.gnu.org/licenses/lgpl-3.0.html" }
            ]
        }
        function test_licenceLine(data) {
            TestSupport.useFakeFFmpeg(data.configuration)
            LanguageRule.setOverride(data.language)
            reopen()
            compare(child("licenseNotice").text, data.notice)
            compare(child("link", child("licenseLink")).text, data.address)
            TestSupport.useFakeFFmpeg("")
        }

        function test_links() {
            const links = ["websiteLink", "licenseLink", "sourceLink"]
            const addresses = [sheet.ffmpegNotice.websiteAddress, sheet.ffmpegNotice.licenseAddress,
                               sheet.ffmpegNotice.sourceAddress]
            for (let i = 0; i < links.length; ++i) {
                const link = child("link", child(links[i]))
                verify(link.visible)
                compare(link.text, addresses[i])
                verify(Qt.colorEqual(link.contentItem.color, Theme.accentBlue))
                compare(link.font.pixelSize, Theme.captionFont.pixelSize)
                verify(!child("plainAddress", child(links[i])).visible)
                click(link)
            }
            compare(TestSupport.openedLinks, addresses)
            verify(addresses[0].startsWith("https://"))
            verify(addresses[2].startsWith("https://"))

            TestSupport.clearOpenedLinks()
            sheet.ffmpegNotice.sourceAddress = "ftp://example.org/ffmpeg.tar.xz"
            const source = child("sourceLink")
            verify(!child("link", source).visible)
            const plain = child("plainAddress", source)
            verify(plain.visible)
            compare(plain.text, "ftp://example.org/ffmpeg.tar.xz")
            click(plain)
            compare(TestSupport.openedLinks, [])
        }

        // ---- Processing log ----

        function test_logTail_data() {
            return [
                { tag: "0", count: 0, first: 0 },
                { tag: "3", count: 3, first: 1 },
                { tag: "6", count: 6, first: 1 },
                { tag: "7", count: 7, first: 2 },
                { tag: "40", count: 40, first: 35 }
            ]
        }
        function test_logTail(data) {
            const section = child("logSection")
            section.tail = TestSupport.logTail(data.count)
            const repeater = child("logRepeater", section)
            const shown = Math.min(data.count, 6)
            compare(repeater.count, shown)
            compare(child("emptyLog", section).visible, data.count === 0)
            for (let i = 0; i < shown; ++i)
                compare(repeater.itemAt(i).text, "Zeile " + (data.first + i))
            if (data.count === 0) {
                const empty = child("emptyLog", section)
                compare(empty.text, "Keine Logeinträge")
                compare(empty.horizontalAlignment, Text.AlignHCenter)
                compare(empty.width, child("logRows", section).width)
            }
        }

        function test_newEntryWhileOpen() {
            const repeater = child("logRepeater", child("logSection"))
            for (let i = 1; i <= 6; ++i)
                viewModel.addLog(0, "Vorher " + i)
            compare(repeater.itemAt(0).text, "Vorher 1")
            viewModel.addLog(3, "Neu")
            compare(repeater.count, 6)
            compare(repeater.itemAt(0).text, "Vorher 2")
            compare(repeater.itemAt(5).text, "Neu")
            compare(repeater.itemAt(5).entryType, 3)
        }

        function test_entryTypes_data() {
            return [
                { tag: "info", type: 0, symbol: "info.circle.fill", color: Theme.systemBlue },
                { tag: "success", type: 1, symbol: "checkmark.circle.fill", color: Theme.systemGreen },
                { tag: "warning", type: 2, symbol: "exclamationmark.triangle.fill", color: Theme.systemOrange },
                { tag: "error", type: 3, symbol: "xmark.circle.fill", color: Theme.systemRed },
                { tag: "progress", type: 4, symbol: "clock.fill", color: Theme.systemGray }
            ]
        }
        function test_entryTypes(data) {
            const section = child("logSection")
            section.tail = TestSupport.logTail(1, data.type)
            const row = child("logRepeater", section).itemAt(0)
            const symbol = child("logSymbol", row)
            compare(symbol.name, data.symbol)
            compare(symbol.size, 10)
            verify(Qt.colorEqual(symbol.color, data.color))
            verify(Qt.colorEqual(row.color, Qt.rgba(data.color.r, data.color.g, data.color.b, 0.1)), String(row.color))
            compare(row.radius, 4)
            const message = child("logMessage", row)
            compare(message.font.pixelSize, Theme.smallFont.pixelSize)
            verify(Qt.colorEqual(message.color, Theme.textPrimary))
        }

        function test_longMessageOnOneLine() {
            viewModel.addLog(0, "Sehr lang ".repeat(80))
            const repeater = child("logRepeater", child("logSection"))
            const message = child("logMessage", repeater.itemAt(repeater.count - 1))
            compare(message.lineCount, 1)
            verify(message.truncated)
        }

        // The reason at a cut line's end is shown while the pointer rests on it.
        function test_longMessageWholeOnHover() {
            const whole = "❌ Color-Grading fehlgeschlagen: Datei konnte nicht geschrieben werden: "
                         + "/media/Ausgabe/Reise nach Lissabon und Porto im Sommer_graded.fcpxml (Read-only file system)"
            viewModel.addLog(3, whole)
            const area = child("scrollArea")
            area.contentY = area.contentHeight - area.height
            waitForRendering(sheet)
            const repeater = child("logRepeater", child("logSection"))
            const row = repeater.itemAt(repeater.count - 1)
            verify(child("logMessage", row).truncated)
            verify(!row.ToolTip.visible)
            mouseMove(row, row.width / 2, row.height / 2)
            tryCompare(row.ToolTip, "visible", true)
            compare(row.ToolTip.text, whole)
            mouseMove(sheet, 5, 5)
            tryCompare(row.ToolTip, "visible", false)
            // A short line needs no help.
            viewModel.addLog(1, "Fertig")
            const brief = repeater.itemAt(repeater.count - 1)
            mouseMove(brief, brief.width / 2, brief.height / 2)
            wait(500)
            verify(!brief.ToolTip.visible)
        }

        function test_copyWholeLog() {
            while (TestSupport.logEntries(viewModel).length < 40)
                viewModel.addLog(TestSupport.logEntries(viewModel).length % 5, "Eintrag " + TestSupport.logEntries(viewModel).length)
            TestSupport.setClipboardText("")
            click(child("copyLogButton"))
            const lines = TestSupport.clipboardText().split("\n")
            compare(lines.length, 40)
            verify(/^\d\d:\d\d:\d\d ℹ️ FCP Collatix started$/.test(lines[0]), lines[0])
            verify(lines[39].endsWith(" Eintrag 39"), lines[39])
            compare(child("logRepeater", child("logSection")).count, 6)
        }

        // ---- Texts ----

        function test_texts_data() {
            return [
                { tag: "German", language: "de-DE", texts: [
                    "Videobeschreibung 1", "Videobeschreibung 2", "Bearbeiten", "Keine Beschreibung gesetzt",
                    "Farbkorrektur Rollen",
                    "Hier kannst du alle gespeicherten Effekt-Zuordnungen zu Rollen löschen. Diese werden normalerweise automatisch wiederverwendet, wenn du dieselben Rollen in einem neuen Projekt hast.",
                    "Aktuell gespeicherte Zuordnungen:", "Alle Effektzuordnungen löschen",
                    "Titel und Effekte installieren",
                    "Installiert NOTRIX1 und NOTRIX2 Motion-Titel für YouTube-Beschreibungen.",
                    "NOTRIX Titel installieren",
                    "Installiert den Standard-Effekt für kostenlose Color-Grading Features.",
                    "Standard-Effekt installieren", "Nicht installiert",
                    "Lizenzrechtliche Nutzung von FFmpeg",
                    "FFmpeg ist Eigentum seiner Entwickler.\n\nDer verwendete FFmpeg-Quellcode kann unter folgender Adresse heruntergeladen werden:",
                    "Verarbeitungslog", "In Zwischenablage", "Fenster schließen"],
                  open: ["Erster Beschreibungstext (inkl. Emojis 🎬✨)", "Zweiter Beschreibungstext (inkl. Emojis 🌍📍)",
                         "Abbrechen", "Speichern"],
                  empty: ["Keine Effektzuordnungen gespeichert"] },
                { tag: "English", language: "en-US", texts: [
                    "Video Description 1", "Video Description 2", "Edit", "No description set",
                    "Color Grading Roles",
                    "Here you can delete all saved effect assignments to roles. These are normally automatically reused when you have the same roles in a new project.",
                    "Currently saved assignments:", "Delete all effect assignments",
                    "Install Titles and Effects",
                    "Installs NOTRIX1 and NOTRIX2 Motion titles for YouTube descriptions.",
                    "Install NOTRIX Titles",
                    "Installs the default effect for free color grading features.",
                    "Install Default Effect", "Not installed",
                    "FFmpeg License Information",
                    "FFmpeg is property of its developers.\n\nThe FFmpeg source code used can be downloaded at:",
                    "Processing Log", "Copy to Clipboard", "Close Window"],
                  open: ["First description text (incl. emojis 🎬✨)", "Second description text (incl. emojis 🌍📍)",
                         "Cancel", "Save"],
                  empty: ["No effect assignments saved"] }
            ]
        }
        function test_texts(data) {
            LanguageRule.setOverride(data.language)
            TestSupport.setAssignments(viewModel, { "A-cam": "LUT" })
            let shown = texts(sheet)
            for (const text of data.texts)
                verify(shown.indexOf(text) >= 0, text)
            click(child("editButton", sheet.firstEditor))
            click(child("editButton", sheet.secondEditor))
            TestSupport.setAssignments(viewModel, {})
            viewModel.youtubeDescription1 = "x"
            shown = texts(sheet)
            for (const text of data.open.concat(data.empty))
                verify(shown.indexOf(text) >= 0, text)
            // Switching the language redraws the open sheet.
            LanguageRule.setOverride(data.language === "de-DE" ? "en-US" : "de-DE")
            shown = texts(sheet)
            verify(shown.indexOf(data.texts[0]) < 0)
        }
    }
}

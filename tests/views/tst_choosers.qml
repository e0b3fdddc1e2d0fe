import QtQuick
import QtTest
import Collatix
import CollatixTest

// The program's choosers (QFileDialogs opened by the window's services): where they
// start, their language and look, and the installer's chooser confirming the folder
// it shows in one click or with Return.
Item {
    id: root
    width: 900
    height: 1120

    Component {
        id: windowComponent
        WindowFixture {}
    }

    TestCase {
        name: "Choosers"
        when: windowShown

        property var window: null
        property var viewModel: null
        property string home: ""

        function init() {
            TestSupport.resetEnvironment()
            TestSupport.forgetChosenFolders()
            LanguageRule.setOverride("de-DE")
            home = TestSupport.beginInstallerSandbox()
            verify(home.length > 0)
            window = createTemporaryObject(windowComponent, root)
            viewModel = window.viewModel
            // The user clicks what the first frame shows.
            waitForRendering(window)
        }
        function cleanup() {
            TestSupport.cancelChooser()
            tryVerify(() => !TestSupport.chooser().open)
            if (window.content.sheets.visible) {
                const sheet = window.content.sheets.sheetItem
                if (sheet && sheet.alert.visible)
                    sheet.alert.close()
                window.content.sheets.close()
                tryCompare(window.content.sheets, "visible", false)
            }
            TestSupport.endInstallerSandbox()
            LanguageRule.setOverride(null)
        }
        function part(name, within) {
            const found = findChild(within || window, name)
            verify(found !== null, "no " + name)
            return found
        }
        function openChooser() {
            tryVerify(() => TestSupport.chooser().open)
            return TestSupport.chooser()
        }
        function documentChooser() {
            mouseClick(part("chooseButton", part("documentBox")))
            return openChooser()
        }
        function folderChooser() {
            mouseClick(part("chooseButton", part("outputBox")))
            return openChooser()
        }

        // Nothing chosen yet: the user's home, not the program's working folder.
        function test_startInHome_data() {
            return [{ tag: "document", folders: false }, { tag: "output folder", folders: true }]
        }
        function test_startInHome(data) {
            const chooser = data.folders ? folderChooser() : documentChooser()
            compare(chooser.folder, home)
            compare(chooser.folders, data.folders)
            compare(chooser.title, data.folders ? "Wähle einen Zielordner" : "Wähle eine FCPXML-Datei")
        }

        // A later chooser starts where the last one chose.
        function test_startInLastChosenFolder() {
            TestSupport.makeFolder(home + "/Projekte/Lissabon")
            TestSupport.writeDocument(home + "/Projekte/Lissabon/Reise.fcpxml", ["Interview"])
            documentChooser()
            verify(TestSupport.chooseInChooser(home + "/Projekte/Lissabon", "Reise.fcpxml"))
            tryCompare(viewModel, "selectedFileURL", home + "/Projekte/Lissabon/Reise.fcpxml")

            compare(folderChooser().folder, home + "/Projekte/Lissabon")
            TestSupport.makeFolder(home + "/Ausgabe")
            verify(TestSupport.chooseInChooser(home + "/Ausgabe"))
            tryCompare(viewModel, "outputDirectory", home + "/Ausgabe")

            viewModel.clearSelectedFile()
            compare(documentChooser().folder, home + "/Ausgabe")
        }

        // A role card's effect chooser offers effects and presets, and starts in the
        // folder the settings sheet installs the effect into, else where the last chooser chose.
        function test_effectChooser_data() {
            return [{ tag: "effect installed", installed: true, language: "de-DE",
                      filter: "Motion-Effekte und Effekt-Presets (*.moef *.effectspreset)" },
                    { tag: "no Motion folders", installed: false, language: "en-US",
                      filter: "Motion effects and effects presets (*.moef *.effectspreset)" }]
        }
        function test_effectChooser(data) {
            LanguageRule.setOverride(data.language)
            const effects = home + "/Movies/Motion Templates.localized/Effects.localized/Reelwright"
            if (data.installed)
                TestSupport.makeFolder(effects + "/ReelwrightEffekt")
            TestSupport.makeFolder(home + "/Projekte")
            viewModel.loadFile(TestSupport.writeDocument(home + "/Projekte/Reise.fcpxml", ["Interview"]))
            waitForRendering(window)
            const zone = part("dropZone", part("colorGradingView"))
            mouseClick(zone)
            const chooser = openChooser()
            compare(chooser.filters, [data.filter])
            verify(!chooser.folders)
            compare(chooser.folder, data.installed ? effects : home)
        }

        // Qt's own texts follow the window's language; the colours its dark look.
        function test_languageAndLook_data() {
            return [{ tag: "German", language: "de-DE", cancel: "Abbrechen" },
                    { tag: "English", language: "en-US", cancel: "Cancel" }]
        }
        function test_languageAndLook(data) {
            LanguageRule.setOverride(data.language)
            const chooser = folderChooser()
            compare(chooser.cancelText.replace("&", ""), data.cancel)
            compare(chooser.windowColor, "#1c1c1e")
            compare(chooser.textColor, "#ffffff")
        }

        function test_cancelKeepsTheState() {
            folderChooser()
            verify(TestSupport.cancelChooser())
            tryVerify(() => !TestSupport.chooser().open)
            compare(viewModel.outputDirectory, "")
        }

        // The installer's chooser opens on the folder to confirm, and one click or
        // Return takes that folder, also on a second install, when the folder already
        // holds the installed "Reelwright".
        function test_installerConfirmsShownFolder_data() {
            const rows = []
            for (const second of [false, true])
                for (const how of ["click", "Return"])
                    for (const which of ["titles", "effect"])
                        rows.push({ tag: which + (second ? ", second install, " : ", first install, ") + how,
                                    which: which, second: second, how: how })
            return rows
        }
        function test_installerConfirmsShownFolder(data) {
            const folder = home + (data.which === "titles" ? "/Movies/Motion Templates.localized/Titles.localized"
                                                           : "/Movies/Motion Templates.localized/Effects.localized")
            TestSupport.makeFolder(folder)
            if (data.second) {
                TestSupport.makeFolder(folder + "/Reelwright/Alt")
                TestSupport.makeFolder(folder + "/Andere Titel")
            }
            viewModel.showSettings = true
            tryCompare(window.content.sheets, "opened", true)
            const sheet = window.content.sheets.sheetItem
            waitForRendering(sheet)
            mouseClick(part("installButton", part(data.which === "titles" ? "titlesRow" : "effectRow", sheet)))
            const chooser = openChooser()
            compare(chooser.folder, folder)
            verify(chooser.acceptEnabled)
            verify(!chooser.native)
            verify(chooser.message.indexOf("WICHTIG") >= 0, chooser.message)
            if (data.how === "click")
                verify(TestSupport.clickChooserConfirm())
            else
                verify(TestSupport.pressInChooser(Qt.Key_Return))
            tryVerify(() => !TestSupport.chooser().open)
            tryCompare(sheet.alert, "opened", true)
            compare(sheet.alert.title, "Installation erfolgreich")
            verify(TestSupport.exists(folder + "/Reelwright/" + (data.which === "titles" ? "NOTRIX1"
                                                                    : "ReelwrightEffekt/ReelwrightEffekt.moef")))
        }

        // Where the folder to confirm does not exist, the installer's chooser starts
        // in the home, not in the working folder.
        function test_installerWithoutMotionFolders() {
            viewModel.showSettings = true
            tryCompare(window.content.sheets, "opened", true)
            const sheet = window.content.sheets.sheetItem
            waitForRendering(sheet)
            mouseClick(part("installButton", part("effectRow", sheet)))
            compare(openChooser().folder, home)
        }
    }
}

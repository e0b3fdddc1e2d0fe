import QtQuick
import QtQuick.Controls
import Collatix
import CollatixTest

// The settings sheet over a main window in one state, opened as the gear button
// opens it, with a home, temporary and resources folder of its own for the
// installers.
Item {
    id: scene
    // "top", "end", "editors", "discard" (Escape over unsaved text), "assignments", "noAssignments", "notInstalled",
    // "installed", "successAlert", "failureAlert", "cancelAlert",
    // "wrongFolderAlert", "log", "logHover" or "ffmpeg"
    property string state: "top"
    property bool ready: false
    readonly property ContentViewModel viewModel: windowModel.viewModel
    readonly property var sheet: content.sheets.sheetItem
    property string home: ""

    WindowModel { id: windowModel }
    ContentView {
        id: content
        anchors.fill: parent
        windowModel: windowModel
    }

    readonly property string titles: "/Movies/Motion Templates.localized/Titles.localized"
    readonly property string effects: "/Movies/Motion Templates.localized/Effects.localized"

    Component.onCompleted: Qt.callLater(setup)
    Component.onDestruction: TestSupport.endInstallerSandbox()

    function setup() {
        home = TestSupport.beginInstallerSandbox()
        TestSupport.makeFolder(home + titles)
        TestSupport.makeFolder(home + effects)
        viewModel.youtubeDescription1 = "🎬 Reise nach Lissabon – ein Tag zwischen Alfama und Belém\n"
            + "Gefilmt mit zwei Kameras und einer Drohne.\n"
            + "Musik: eigene Aufnahmen\nKapitel siehe unten\nDanke fürs Zuschauen ✨"
        if (state === "installed") {
            InstallerService.installTitlesInto(home + titles)
            InstallerService.installEffectInto(home + effects)
        }
        if (state === "failureAlert")
            TestSupport.removePath(TestSupport.resourcesFolder() + "/ReelwrightEffekt.zip")
        if (state === "assignments" || state === "end")
            TestSupport.setAssignments(viewModel, { "Interview": "Warmer Teal & Orange Look mit Körnung",
                                                    "B-Roll": "Kühl", "A-cam": "LUT Rec709",
                                                    "Drohnenflug über der Stadt": "Farbe kräftig",
                                                    "Zweite Kamera (Totale vom Stativ im Innenhof)":
                                                        "Warmer Sonnenuntergang mit leichter Körnung und sanftem Kontrast" })
        if (state === "log" || state === "logHover" || state === "end") {
            viewModel.addLog(1, "YouTube-Beschreibungen gespeichert")
            viewModel.addLog(2, "Rolle ohne Clips übersprungen: Musik")
            viewModel.addLog(4, "Trimme Clip 3 von 12: Drohnenflug über der Stadt.mov")
            viewModel.addLog(3, "Trim & Archivierung fehlgeschlagen: Die Datei „Interview A-cam.mov“ konnte nicht gelesen werden, weil sie nicht mehr an ihrem Ort liegt")
            viewModel.addLog(1, "Color-Grading erfolgreich abgeschlossen")
        }
        viewModel.showSettings = true
        opened.start()
    }

    // Waits for the sheet, then brings the state's part into view.
    Timer {
        id: opened
        interval: 50
        repeat: true
        onTriggered: {
            if (!scene.sheet || !content.sheets.opened)
                return
            stop()
            scene.arrange()
        }
    }

    function arrange() {
        const flow = sheet.installFlow
        if (state === "editors" || state === "discard") {
            viewModel.youtubeDescription2 = "🌍 Drehorte: Lissabon, Sintra\n📍 Alle Orte in der Karte"
            sheet.firstEditor.startEditing()
            sheet.secondEditor.startEditing()
            find(sheet.firstEditor, "textEditor").insert(0, "NEU: ")
            if (state === "discard")
                sheet.askToClose()
        } else if (state === "successAlert") {
            flow.item = "titles"
            flow.chosen("file://" + home + titles)
        } else if (state === "failureAlert") {
            flow.start("effect")
        } else if (state === "cancelAlert") {
            flow.item = "titles"
            flow.cancelled()
        } else if (state === "wrongFolderAlert") {
            TestSupport.makeFolder(home + "/Downloads")
            flow.item = "titles"
            flow.chosen("file://" + home + "/Downloads")
        }
        settle.start()
    }

    readonly property var revealed: ({
        assignments: "assignmentsSection", noAssignments: "assignmentsSection", notInstalled: "installSection",
        installed: "installSection", successAlert: "installSection", failureAlert: "installSection",
        cancelAlert: "installSection", wrongFolderAlert: "installSection",
        ffmpeg: "ffmpegSection"
    })

    Timer {
        id: settle
        interval: 200
        onTriggered: {
            const area = scene.find(scene.sheet, "scrollArea")
            const target = scene.revealed[scene.state]
            if (scene.state === "end" || scene.state === "log" || scene.state === "logHover") {
                area.contentY = Math.max(0, area.contentHeight - area.height)
                if (scene.state === "logHover") {
                    // As the pointer resting on the cut error line shows it.
                    const rows = scene.find(scene.sheet, "logRepeater")
                    rows.itemAt(rows.count - 2).ToolTip.visible = true
                }
            } else if (target) {
                const item = scene.find(scene.sheet, target)
                const y = item.mapToItem(area.contentItem, 0, 0).y
                area.contentY = Math.max(0, Math.min(y - 20, area.contentHeight - area.height))
            }
            scene.ready = Qt.binding(function () {
                return !scene.state.endsWith("Alert") || scene.sheet.alert.opened
            })
        }
    }

    function find(item, name) {
        if (!item)
            return null
        if (item.objectName === name)
            return item
        for (let i = 0; i < item.children.length; ++i) {
            const found = find(item.children[i], name)
            if (found)
                return found
        }
        return null
    }
}

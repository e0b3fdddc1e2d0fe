import QtQuick
import Collatix
import CollatixTest

// The main window in one state, with its own view model on fresh user defaults.
Item {
    id: scene
    // "empty", "loaded", "processing", "error", "permission", "focus" (a control
    // reached by Tab), "document refused" (a text file dropped on the empty box),
    // "document broken" (a document that does not parse) or "effect refused" (a text
    // file and an unreadable preset dropped on two role cards)
    property string state: "empty"
    // The control that has the focus in the "focus" state.
    property string focusName: "selectAll"
    property int side: 0
    // Scroll the side to its end.
    property bool scrolled: false
    property bool ready: false
    readonly property bool busy: viewModel.isProcessing
    readonly property ContentViewModel viewModel: windowModel.viewModel

    WindowModel { id: windowModel }
    ContentView {
        id: content
        anchors.fill: parent
        windowModel: windowModel
    }

    function folder() { return TestSupport.temporaryFolder() }

    function loadExample(withEffect) {
        const dir = folder()
        viewModel.loadFile(TestSupport.writeDocument(dir + "/Reise nach Lissabon.fcpxml",
                                                     ["Interview", "B-Roll", "Drohnenflug über der Stadt"]))
        const out = dir + "/Ausgabe"
        TestSupport.writeText(out + "/.keep", "")
        viewModel.outputDirectory = out
        if (withEffect) {
            TestSupport.writeText(dir + "/Warmer Teal & Orange Look mit Körnung.moef", "motion")
            viewModel.assignEffect("Interview", "file://" + dir + "/Warmer Teal & Orange Look mit Körnung.moef")
        }
        viewModel.exportChapterMarkers = true
        return out
    }

    function scrollToEnd() {
        const area = findChild(content, "scrollArea")
        if (area)
            area.contentY = Math.max(0, area.contentHeight - area.height)
    }
    // The first shown item of that name: a hidden one (another card's) does not count.
    function findChild(item, name) {
        if (item.visible === false)
            return null
        if (item.objectName === name)
            return item
        for (let i = 0; i < item.children.length; ++i) {
            const found = findChild(item.children[i], name)
            if (found)
                return found
        }
        return null
    }

    Timer {
        id: settle
        interval: 100
        onTriggered: {
            if (scene.scrolled)
                scene.scrollToEnd()
            if (scene.state === "focus")
                scene.findChild(content, scene.focusName).forceActiveFocus(Qt.TabFocusReason)
            scene.ready = Qt.binding(function () {
                if (scene.state === "processing")
                    return scene.viewModel.isProcessing && scene.viewModel.processingProgress !== undefined
                if (scene.state === "error")
                    return !scene.viewModel.isProcessing && scene.viewModel.colorGradingStatus.kind === 2
                return true
            })
        }
    }

    Timer {
        id: dropLater
        interval: 100
        onTriggered: {
            const dir = scene.folder()
            TestSupport.writeText(dir + "/Notizen.txt", "notes")
            if (scene.state === "document refused") {
                TestSupport.dropOn(scene.findChild(scene.findChild(content, "documentBox"), "dropArea"),
                                   ["file://" + dir + "/Notizen.txt"])
            } else {
                TestSupport.writeText(dir + "/Kaputt.effectsPreset", "no identifier")
                const cards = scene.findChild(scene.findChild(content, "colorGradingView"), "roleGrid").children
                TestSupport.dropOn(scene.findChild(cards[0], "dropArea"), ["file://" + dir + "/Notizen.txt"])
                TestSupport.dropOn(scene.findChild(cards[1], "dropArea"), ["file://" + dir + "/Kaputt.effectsPreset"])
            }
            settle.start()
        }
    }

    Component.onCompleted: Qt.callLater(setup)
    function setup() {
        viewModel.selectedWorkflow = side
        if (state === "loaded" || state === "focus") {
            loadExample(true)
            viewModel.toggleRoleIncluded("B-Roll")
        } else if (state === "processing") {
            const dir = folder()
            viewModel.loadFile(TestSupport.writeArchiveProject(dir, 90, 30, true))
            viewModel.outputDirectory = dir
            viewModel.startArchiving()
        } else if (state === "error") {
            // The output folder has become a file: the FCPXML cannot be written.
            const out = loadExample(true)
            TestSupport.removePath(out)
            TestSupport.writeText(out, "")
            viewModel.startColorGrading()
        } else if (state === "document refused" || state === "effect refused") {
            if (state === "effect refused")
                loadExample(true)
            // Dropped once the window is laid out, so each drop meets its own target.
            dropLater.start()
            return
        } else if (state === "document broken") {
            const dir = folder()
            TestSupport.writeText(dir + "/Reise nach Lissabon.fcpxml", "<fcpxml version=\"1.10\"><resources>")
            TestSupport.writeText(dir + "/Ausgabe/.keep", "")
            viewModel.outputDirectory = dir + "/Ausgabe"
            viewModel.loadFile(dir + "/Reise nach Lissabon.fcpxml")
        } else if (state === "permission") {
            const out = loadExample(false)
            TestSupport.removePath(out)
            viewModel.startArchiving()
        }
        settle.start()
    }
}

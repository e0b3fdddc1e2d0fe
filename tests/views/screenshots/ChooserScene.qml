import QtQuick
import Collatix
import CollatixTest

// One chooser open over a main window, in a home of its own with a few projects and
// the Motion folders (the effect's already holding an installed "Reelwright").
Item {
    id: scene
    // "document", "output", "titles" or "effect"
    property string kind: "document"
    property bool ready: false
    readonly property bool grabsChooser: true
    readonly property ContentViewModel viewModel: windowModel.viewModel

    WindowModel { id: windowModel }
    ContentView {
        id: content
        anchors.fill: parent
        windowModel: windowModel
    }

    Component.onCompleted: Qt.callLater(setup)
    Component.onDestruction: {
        TestSupport.cancelChooser()
        TestSupport.endInstallerSandbox()
    }

    function setup() {
        TestSupport.forgetChosenFolders()
        const home = TestSupport.beginInstallerSandbox()
        const motion = home + "/Movies/Motion Templates.localized"
        TestSupport.makeFolder(motion + "/Titles.localized")
        TestSupport.makeFolder(motion + "/Effects.localized/Reelwright/ReelwrightEffekt")
        TestSupport.makeFolder(home + "/Projekte/Lissabon")
        TestSupport.writeDocument(home + "/Reise nach Lissabon.fcpxml", ["Interview"])
        TestSupport.writeDocument(home + "/Sommerfest.fcpxmld/Info.fcpxml", ["Interview"])
        TestSupport.makeFolder(home + "/Ausgabe")
        if (kind === "document") {
            viewModel.chooseFCPXMLFile()
        } else if (kind === "output") {
            viewModel.chooseOutputDirectory()
        } else {
            viewModel.showSettings = true
            opened.start()
        }
        waitForChooser.start()
    }
    Timer {
        id: opened
        interval: 50
        repeat: true
        onTriggered: {
            const sheet = content.sheets.sheetItem
            if (!sheet || !content.sheets.opened)
                return
            stop()
            sheet.installFlow.start(scene.kind)
        }
    }
    Timer {
        id: waitForChooser
        interval: 100
        repeat: true
        onTriggered: {
            if (!TestSupport.chooser().open)
                return
            stop()
            scene.ready = true
        }
    }
}

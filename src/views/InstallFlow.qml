import QtQuick
import Collatix

// The choosing around an installer: the folder chooser (which shows the installer's
// message and opens on the folder to confirm), the wrong-folder alert with its retry,
// then the installation and its result alert. One installation at a time.
QtObject {
    id: flow
    required property var alert
    // "titles" or "effect" while a flow runs.
    property string item: ""
    // "", "choosing", "wrongFolder", "installing" or "result".
    property string stage: ""
    readonly property bool busy: stage !== ""
    // The folder chooser; open while the stage is "choosing".
    readonly property FolderChooser chooser: FolderChooser {
        onChosen: (folder) => flow.chosen(folder)
        onCancelled: flow.cancelled()
    }
    // The number of the installation under way; its result comes with installFinished.
    property int request: -1

    function start(which) {
        if (busy)
            return
        item = which
        const request = which === "titles" ? InstallerService.titlesChooser() : InstallerService.effectChooser()
        if (!request.ok) {
            showResult(request)
            return
        }
        openChooser(request)
    }
    // A new chooser every time, the retry's like the first.
    function openChooser(request) {
        stage = "choosing"
        chooser.open(request)
    }
    function chosen(folder) {
        const path = String(folder)
        const check = item === "titles" ? InstallerService.checkTitlesFolder(path)
                                        : InstallerService.checkEffectsFolder(path)
        // A map of the check's outcome, whose keys qmllint cannot know.
        if (!check.accepted) { // qmllint disable type
            stage = "wrongFolder"
            alert.show(check.message, check.informativeText, [check.retryButton, check.cancelButton])
            return
        }
        stage = "installing"
        request = item === "titles" ? InstallerService.installTitlesInto(path)
                                    : InstallerService.installEffectInto(path)
    }
    function cancelled() {
        showResult(item === "titles" ? InstallerService.cancelTitles() : InstallerService.cancelEffect())
    }
    function showResult(result) {
        stage = "result"
        alert.show(result.title, result.message, ["OK"])
    }
    function answered(index) {
        switch (stage) {
        case "wrongFolder":
            if (index === 0)
                openChooser(item === "titles" ? InstallerService.titlesChooser()
                                              : InstallerService.effectChooserRequest())
            else
                cancelled()
            break
        case "result":
            stage = ""
            item = ""
            break
        }
    }

    property Connections installEvents: Connections {
        target: InstallerService
        function onInstallFinished(number, result) {
            if (flow.stage === "installing" && number === flow.request)
                flow.showResult(result)
        }
    }
    property Connections alertEvents: Connections {
        target: flow.alert
        function onAnswered(index) { flow.answered(index) }
    }
}

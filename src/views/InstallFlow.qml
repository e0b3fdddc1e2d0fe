import QtQuick
import Collatix
import QtQuick.Dialogs

// The choosing around an installer: the chooser's message in the alert (the folder
// dialog shows none), the folder dialog, the wrong-folder alert with its retry, then
// the installation and its result alert. One installation at a time.
QtObject {
    id: flow
    required property var alert
    // The item the folder dialogs belong to.
    required property Item host
    // The folder dialog of the chooser that is open, or null.
    property var dialog: null
    // "titles" or "effect" while a flow runs.
    property string item: ""
    // "", "message", "choosing", "wrongFolder", "installing" or "result".
    property string stage: ""
    readonly property bool busy: stage !== ""
    property var chooser: ({})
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
        showChooserMessage(request)
    }
    function showChooserMessage(request) {
        chooser = request
        stage = "message"
        alert.show(request.title, request.message, ["OK"])
    }
    // A new dialog for every chooser, so no folder chosen before is still selected.
    function openChooser() {
        stage = "choosing"
        const properties = { title: chooser.title }
        if (chooser.confirmLabel.length > 0)
            properties.acceptLabel = chooser.confirmLabel
        if (chooser.startFolder.toString().length > 0)
            properties.currentFolder = chooser.startFolder
        const opened = dialogComponent.createObject(host, properties)
        opened.accepted.connect(() => flow.answer(opened, true))
        opened.rejected.connect(() => flow.answer(opened, false))
        dialog = opened
        opened.open()
    }
    function answer(answered, accepted) {
        if (answered !== dialog)
            return
        dialog = null
        const folder = answered.selectedFolder
        answered.destroy()
        if (accepted)
            chosen(folder)
        else
            cancelled()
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
        case "message":
            openChooser()
            break
        case "wrongFolder":
            if (index === 0)
                showChooserMessage(item === "titles" ? InstallerService.titlesChooser() : chooser)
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
    property Component dialogComponent: Component { FolderDialog {} }
}

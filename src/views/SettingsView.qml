import QtQuick
import Collatix
import QtQuick.Layouts

// The settings sheet: the two descriptions, the saved assignments, the installers,
// the ffmpeg notice and the processing log in a scrolling column above the close
// bar. Made afresh at every opening, so editors start closed with empty copies.
Rectangle {
    id: sheet
    property ContentViewModel viewModel: null
    // The section to show at the opening (its objectName), e.g. the log for "Log öffnen".
    property string initialSection: ""
    signal closeRequested()

    property alias firstEditor: firstEditor
    property alias secondEditor: secondEditor
    property alias ffmpegNotice: ffmpegNotice
    property alias alert: alert
    property alias installFlow: installFlow

    implicitWidth: 600
    implicitHeight: Math.max(400, scrollArea.contentHeight + 1 + closeBar.implicitHeight)
    color: Theme.backgroundPrimary
    radius: 12
    clip: true
    focus: true

    Component.onCompleted: {
        InstallerService.refresh()
        revealPending = initialSection.length > 0
    }

    // Kept in view while the sections are laid out, until the user scrolls.
    property bool revealPending: false
    function revealInitialSection() {
        if (!revealPending)
            return
        const section = find(sections, initialSection)
        if (!section)
            return
        const top = section.mapToItem(scrollArea.contentItem, 0, 0).y - Theme.sectionSpacing
        scrollArea.contentY = Math.max(0, Math.min(top, scrollArea.contentHeight - scrollArea.height))
    }
    function find(item, name) {
        for (let i = 0; i < item.children.length; ++i)
            if (item.children[i].objectName === name)
                return item.children[i]
        return null
    }
    // Escape closes the sheet, but asks first whether typed text is to be lost.
    readonly property bool hasUnsavedChanges: firstEditor.hasChanges || secondEditor.hasChanges
    property bool askingToDiscard: false
    Keys.onEscapePressed: askToClose()
    function askToClose() {
        if (!hasUnsavedChanges) {
            closeRequested()
            return
        }
        askingToDiscard = true
        alert.defaultIndex = 0
        alert.cancelIndex = 0
        alert.show(Lang.t("Änderungen verwerfen?", "Discard changes?"),
                   Lang.t("Die Beschreibung wurde geändert und nicht gespeichert.",
                          "The description has been changed and not saved."),
                   [Lang.t("Weiter bearbeiten", "Keep Editing"), Lang.t("Verwerfen", "Discard")])
    }
    Connections {
        target: alert
        function onAnswered(index) {
            if (!sheet.askingToDiscard)
                return
            sheet.askingToDiscard = false
            alert.cancelIndex = Qt.binding(() => alert.buttons.length - 1)
            if (index === 1)
                sheet.closeRequested()
            else
                (sheet.firstEditor.hasChanges ? sheet.firstEditor : sheet.secondEditor).resumeEditing()
        }
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        ScrollPage {
            id: scrollArea
            contentHeight: sections.implicitHeight + 2 * Theme.sectionSpacing
            // The linter of Qt 6.4 takes Qt.callLater for a property that may not be a method.
            onContentHeightChanged: Qt.callLater(sheet.revealInitialSection) // qmllint disable type
            onHeightChanged: Qt.callLater(sheet.revealInitialSection) // qmllint disable type
            onMovementStarted: sheet.revealPending = false

            Column {
                id: sections
                x: Theme.sideMargin
                y: Theme.sectionSpacing
                width: scrollArea.width - 2 * Theme.sideMargin
                spacing: Theme.sectionSpacing

                DescriptionEditor {
                    id: firstEditor
                    objectName: "firstEditor"
                    width: parent.width
                    title: Lang.t("Videobeschreibung 1", "Video Description 1")
                    caption: Lang.t("Erster Beschreibungstext (inkl. Emojis 🎬✨)",
                                    "First description text (incl. emojis 🎬✨)")
                    storedText: sheet.viewModel ? sheet.viewModel.youtubeDescription1 : ""
                    onSaveRequested: (text) => {
                        sheet.viewModel.youtubeDescription1 = text
                        sheet.viewModel.saveDescriptions()
                    }
                }
                DescriptionEditor {
                    id: secondEditor
                    objectName: "secondEditor"
                    width: parent.width
                    title: Lang.t("Videobeschreibung 2", "Video Description 2")
                    caption: Lang.t("Zweiter Beschreibungstext (inkl. Emojis 🌍📍)",
                                    "Second description text (incl. emojis 🌍📍)")
                    storedText: sheet.viewModel ? sheet.viewModel.youtubeDescription2 : ""
                    onSaveRequested: (text) => {
                        sheet.viewModel.youtubeDescription2 = text
                        sheet.viewModel.saveDescriptions()
                    }
                }
                SavedAssignmentsSection {
                    objectName: "assignmentsSection"
                    width: parent.width
                    viewModel: sheet.viewModel
                }
                InstallSection {
                    objectName: "installSection"
                    width: parent.width
                    busy: installFlow.busy
                    onInstallTitles: installFlow.start("titles")
                    onInstallEffect: installFlow.start("effect")
                }
                FFmpegNoticeSection {
                    id: ffmpegNotice
                    objectName: "ffmpegSection"
                    width: parent.width
                }
                ProcessingLogSection {
                    objectName: "logSection"
                    width: parent.width
                    viewModel: sheet.viewModel
                }
            }
        }
        Divider { Layout.fillWidth: true }
        Rectangle {
            id: closeBar
            objectName: "closeBar"
            Layout.fillWidth: true
            implicitHeight: closeButton.implicitHeight + 24
            color: Theme.backgroundPrimary
            RowLayout {
                anchors.fill: parent
                anchors.leftMargin: Theme.sideMargin
                anchors.rightMargin: Theme.sideMargin
                anchors.topMargin: 12
                anchors.bottomMargin: 12
                Item { Layout.fillWidth: true }
                // Escape closes the sheet through its presenter, as this button does.
                StandardButtonStyle {
                    id: closeButton
                    objectName: "closeButton"
                    text: Lang.t("Fenster schließen", "Close Window")
                    onClicked: sheet.closeRequested()
                }
            }
        }
    }

    ThemedAlert { id: alert; objectName: "settingsAlert" }
    InstallFlow {
        id: installFlow
        alert: alert
    }
}

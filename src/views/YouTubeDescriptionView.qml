import QtQuick
import Collatix

// The YouTube description panel: which parts of the description to write, the
// start button and the workflow's status line.
WorkflowPanel {
    id: panel
    required property ContentViewModel viewModel
    // The window's sheet presenter, for the help sheet.
    property var sheets: null
    readonly property bool canStart: viewModel.canStartAction
                                     && (viewModel.exportChapterMarkers || viewModel.exportVideoDescription)
    outline: Theme.accentBlue

    PanelHeader {
        width: parent.width
        symbol: "text.bubble"
        title: Lang.t("Videobeschreibung", "Video Description")
        caption: Lang.t("Erstellt Textdateien für YouTube-Uploads mit Kapitelmarkern und zweisprachiger Beschreibung.",
                        "Creates text files for YouTube uploads with chapter markers and bilingual description.")
        sheets: panel.sheets
        sheet: Component { VideoDescriptionInfoPopupView {} }
    }
    Column {
        width: parent.width
        topPadding: 8
        bottomPadding: 8
        spacing: 8
        BorderedCheckboxToggle {
            objectName: "chapterMarkersToggle"
            maximumWidth: parent.width
            text: Lang.t("Kapitelmarker einbeziehen", "Include chapter markers")
            isOn: panel.viewModel.exportChapterMarkers
            onClicked: panel.viewModel.exportChapterMarkers = !panel.viewModel.exportChapterMarkers
        }
        BorderedCheckboxToggle {
            objectName: "videoDescriptionToggle"
            maximumWidth: parent.width
            text: Lang.t("Videobeschreibung (NOTRIX) einbeziehen", "Include video description (NOTRIX)")
            isOn: panel.viewModel.exportVideoDescription
            onClicked: panel.viewModel.exportVideoDescription = !panel.viewModel.exportVideoDescription
        }
    }
    Divider { width: parent.width }
    BorderedProminentButton {
        id: startButton
        objectName: "startButton"
        tint: Theme.accentBlue
        text: Lang.t("YouTube-Beschreibung erstellen", "Create YouTube Description")
        enabled: panel.canStart
        onClicked: panel.viewModel.startYouTubeDescription()
    }
    WorkflowStatusLine {
        objectName: "statusLine"
        startButton: startButton
        width: parent.width
        viewModel: panel.viewModel
        sheets: panel.sheets
        status: panel.viewModel.youtubeDescriptionStatus
    }
}

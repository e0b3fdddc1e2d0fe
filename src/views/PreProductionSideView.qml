import QtQuick
import Collatix

// The window's Pre-Production side: its header and caption, the colour-grading panel
// and the YouTube description panel.
Rectangle {
    id: side
    required property ContentViewModel viewModel
    property var sheets: null

    color: Theme.preProductionBackground
    implicitHeight: column.implicitHeight

    Column {
        id: column
        width: parent.width
        topPadding: 20
        bottomPadding: 20
        spacing: 20

        Column {
            x: 40
            width: parent.width - 80
            spacing: 8
            Row {
                spacing: 8
                Icon {
                    name: "pencil.and.list.clipboard"
                    size: 20
                    color: Theme.accentBlue
                    anchors.verticalCenter: parent.verticalCenter
                }
                Text {
                    objectName: "sideTitle"
                    text: "Pre-Production"
                    font: Theme.titleFont
                    color: Theme.textPrimary
                    anchors.verticalCenter: parent.verticalCenter
                }
            }
            Text {
                objectName: "sideCaption"
                width: parent.width
                text: Lang.t("Während des Schnitts. Mehrfach nutzbar.", "During editing. Can be used multiple times.")
                font: Theme.captionFont
                color: Theme.textSecondary
                wrapMode: Text.Wrap
            }
        }
        ColorGradingView {
            objectName: "colorGradingView"
            x: 40
            width: parent.width - 80
            viewModel: side.viewModel
            sheets: side.sheets
        }
        YouTubeDescriptionView {
            objectName: "youTubeDescriptionView"
            x: 40
            width: parent.width - 80
            viewModel: side.viewModel
            sheets: side.sheets
        }
    }
}

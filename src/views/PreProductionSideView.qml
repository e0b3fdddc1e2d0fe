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

        SideHeader {
            x: 40
            width: parent.width - 80
            symbol: "pencil.and.list.clipboard"
            tint: Theme.accentBlue
            title: "Pre-Production"
            caption: Lang.t("Während des Schnitts. Mehrfach nutzbar.", "During editing. Can be used multiple times.")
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

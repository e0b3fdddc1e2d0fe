import QtQuick
import Collatix

// The window's Pre-Production side: its header and caption, the colour-grading panel
// and the YouTube description panel.
SideFrame {
    id: side
    required property ContentViewModel viewModel
    property var sheets: null

    color: Theme.preProductionBackground

    SideHeader {
        x: Theme.sideMargin
        width: parent.width - 2 * Theme.sideMargin
        symbol: "pencil.and.list.clipboard"
        tint: Theme.accentBlue
        title: "Pre-Production"
        caption: Lang.t("Während des Schnitts. Mehrfach nutzbar.", "During editing. Can be used multiple times.")
    }
    ColorGradingView {
        objectName: "colorGradingView"
        x: Theme.sideMargin
        width: parent.width - 2 * Theme.sideMargin
        viewModel: side.viewModel
        sheets: side.sheets
    }
    YouTubeDescriptionView {
        objectName: "youTubeDescriptionView"
        x: Theme.sideMargin
        width: parent.width - 2 * Theme.sideMargin
        viewModel: side.viewModel
        sheets: side.sheets
    }
}

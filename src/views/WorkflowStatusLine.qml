import QtQuick
import Collatix

// A workflow's status line under its start button: it follows every change of the
// view model and offers the log, which opens the settings sheet at its processing log.
InlineStatusView {
    id: line
    property ContentViewModel viewModel: null
    // The window's sheet presenter, told which section to show.
    property var sheets: null

    offersLog: true
    hint: viewModel ? viewModel.startBlockedReason : ""
    changeSource: viewModel
    onOpenLogRequested: {
        if (line.sheets)
            line.sheets.reveal = "logSection"
        line.viewModel.showSettings = true
    }
}

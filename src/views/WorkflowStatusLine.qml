import QtQuick
import Collatix

// A workflow's status line under its start button: it follows every change of the
// view model and offers the log, which opens the settings sheet at its processing log.
InlineStatusView {
    id: line
    property ContentViewModel viewModel: null
    // The window's sheet presenter, told which section to show.
    property var sheets: null

    // The start button above the line: Tab onto it brings both into sight.
    property Item startButton: null

    // Brings the start button and this line into the window's sight.
    function bringIntoSight() {
        for (let parent = line.parent; parent; parent = parent.parent) {
            const page = parent as ScrollPage
            if (page) {
                page.bringRangeIntoSight(line.startButton ? line.startButton : line, line, Theme.sectionSpacing)
                return
            }
        }
    }
    // A run's result: its status is set while the run still holds the window. The line
    // takes its height (an archive's sizes come after) in the moments that follow.
    // The linter of Qt 6.4 takes Qt.callLater for a property that may not be a method.
    onStatusChanged: {
        if (!viewModel || !viewModel.isProcessing)
            return
        revealTime.restart()
        Qt.callLater(line.bringIntoSight) // qmllint disable type
    }
    onHeightChanged: if (revealTime.running) Qt.callLater(line.bringIntoSight) // qmllint disable type
    Timer { id: revealTime; interval: 500 }
    Connections {
        target: line.startButton
        function onActiveFocusChanged() {
            if (line.startButton.activeFocus)
                Qt.callLater(line.bringIntoSight) // qmllint disable type
        }
    }

    offersLog: true
    hint: viewModel ? viewModel.startBlockedReason : ""
    changeSource: viewModel
    onOpenLogRequested: {
        if (line.sheets)
            line.sheets.reveal = "logSection"
        line.viewModel.showSettings = true
    }
}

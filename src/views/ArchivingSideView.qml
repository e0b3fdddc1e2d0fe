import QtQuick
import Collatix

// The window's Archiving side: its header and caption, the role selection, the trim
// parameters, "Archivieren" and the archive's status line and progress.
SideFrame {
    id: side
    required property ContentViewModel viewModel
    property var sheets: null
    // The header's information button asks for the limitations sheet.
    signal limitationsRequested()

    // The archive's status line and progress, which the window keeps in sight during a run.
    readonly property Item statusBlock: statusBlock
    readonly property bool showsProgress: viewModel.isProcessing && viewModel.processingProgress !== undefined
                                          && viewModel.processingProgress !== null

    // A stored value that is not a number is the same value, not a change.
    function differs(a, b) {
        return !(a === b || (isNaN(a) && isNaN(b)))
    }

    color: Theme.archivingBackground

    SideHeader {
        x: Theme.sideMargin
        width: parent.width - 2 * Theme.sideMargin
        symbol: "archivebox"
        tint: Theme.accentRed
        title: Lang.t("Archivierung", "Archiving")
        caption: Lang.t("Nach Abschluß aller Bearbeitungen. Diese Aktion erzeugt Kopien Deiner Projektmedien und speichert sie an Deinem Ziel.",
                        "After picture lock. This action creates copies of your projects media files and saves them to the destination.")
        InfoButton {
            objectName: "limitationsButton"
            anchors.verticalCenter: parent.verticalCenter
            onClicked: side.limitationsRequested()
        }
    }
    ArchivingRoleGroupView {
        objectName: "archivingRoleGroupView"
        x: Theme.sideMargin
        width: parent.width - 2 * Theme.sideMargin
        viewModel: side.viewModel
    }
    ClipTrimmingGroupView {
        id: trimming
        objectName: "clipTrimmingGroupView"
        x: Theme.sideMargin
        width: parent.width - 2 * Theme.sideMargin
        sheets: side.sheets
        // Both ways: the view model's values in, every move of a knob out.
        Binding on buffer { value: side.viewModel.buffer }
        Binding on minimumSegmentDuration { value: side.viewModel.minSegment }
        onBufferChanged: if (side.differs(side.viewModel.buffer, buffer)) side.viewModel.buffer = buffer
        onMinimumSegmentDurationChanged: if (side.differs(side.viewModel.minSegment, minimumSegmentDuration))
                                             side.viewModel.minSegment = minimumSegmentDuration
    }
    Item {
        x: Theme.sideMargin
        width: parent.width - 2 * Theme.sideMargin
        implicitHeight: archiveButton.implicitHeight
        BorderedProminentButton {
            id: archiveButton
            objectName: "archiveButton"
            anchors.right: parent.right
            tint: Theme.accentRed
            text: "Archivieren"
            enabled: side.viewModel.canStartAction
            onClicked: side.viewModel.startArchiving()
        }
    }
    Column {
        id: statusBlock
        objectName: "statusBlock"
        x: Theme.sideMargin
        width: parent.width - 2 * Theme.sideMargin
        spacing: 8
        WorkflowStatusLine {
            objectName: "statusLine"
            startButton: archiveButton
            width: parent.width
            viewModel: side.viewModel
            sheets: side.sheets
            status: side.viewModel.archivingStatus
            archiveReport: side.viewModel.lastArchiveReport
        }
        Column {
            objectName: "archiveProgress"
            visible: side.showsProgress
            width: parent.width
            spacing: 4
            Text {
                objectName: "progressLabel"
                text: side.showsProgress ? side.viewModel.processingProgress.taskName : ""
                font: Theme.smallFont
                color: Theme.textSecondary
            }
            ThemedProgressBar {
                objectName: "progressBar"
                width: parent.width
                value: side.showsProgress ? StatusLineText.fraction(side.viewModel.processingProgress.current,
                                                                  side.viewModel.processingProgress.total) : 0
            }
        }
    }
}

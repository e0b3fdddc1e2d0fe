import QtQuick
import QtQuick.Controls
import QtQuick.Dialogs
import Collatix

// The whole content of a window, over the window's own view model.
Item {
    id: root
    required property WindowModel windowModel
    readonly property ContentViewModel viewModel: windowModel.viewModel
    // The one presenter of sheets and the one alert of this window.
    property alias sheets: sheetPresenter
    property alias alert: themedAlert

    implicitWidth: 900
    implicitHeight: 1120

    Rectangle {
        anchors.fill: parent
        color: Theme.backgroundPrimary
    }

    WindowAccessor {
        id: windowAccessor
        onResolved: (window) => WindowSizing.applyHeightRule(window)
    }

    Text {
        anchors.centerIn: parent
        text: "FCP Collatix"
        font: Theme.titleFont
        color: Theme.textSecondary
    }

    ProcessingOverlayView {
        id: overlay
        objectName: "processingOverlay"
        anchors.fill: parent
        status: root.viewModel.processingStatus
        progress: root.viewModel.processingProgress
        visible: opacity > 0
        opacity: root.viewModel.isProcessing ? 1 : 0
        Behavior on opacity {
            NumberAnimation { duration: 250; easing.type: Easing.InOutQuad }
        }
    }

    SheetPresenter { id: sheetPresenter }
    ThemedAlert { id: themedAlert }

    FileDialog {
        id: fileDialog
        fileMode: FileDialog.OpenFile
        onAccepted: root.windowModel.answerChooser(selectedFile)
        onRejected: root.windowModel.answerChooser("")
    }
    FolderDialog {
        id: folderDialog
        onAccepted: root.windowModel.answerChooser(selectedFolder)
        onRejected: root.windowModel.answerChooser("")
    }
    Connections {
        target: root.windowModel
        function onFileChooserRequested(title, extensions) {
            fileDialog.title = title
            fileDialog.nameFilters = ["FCPXML (" + extensions.map((e) => "*." + e).join(" ") + ")"]
            fileDialog.open()
        }
        function onFolderChooserRequested(title) {
            folderDialog.title = title
            folderDialog.open()
        }
    }
}

import QtQuick
import QtQuick.Layouts
import Collatix

// The whole content of a window, over the window's own view model: the header with
// the document and output-folder boxes, the chooser of the side, the side in a
// scroll area, and over them the sheets, the alert and the processing overlay.
Item {
    id: root
    required property WindowModel windowModel
    readonly property ContentViewModel viewModel: windowModel.viewModel
    // The one presenter of sheets and the one alert of this window.
    property alias sheets: sheetPresenter
    property alias alert: themedAlert
    property bool showLimitationsPopup: false

    implicitWidth: 900
    implicitHeight: 1120

    Rectangle {
        anchors.fill: parent
        color: Theme.backgroundPrimary
    }
    // The page's scroll keys also where the focus is outside the page (the header).
    Keys.onPressed: (event) => { if (scrollArea.scrollByKey(event.key)) event.accepted = true }

    WindowAccessor {
        id: windowAccessor
        onResolved: (window) => WindowSizing.applyHeightRule(window)
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        Rectangle {
            objectName: "header"
            Layout.fillWidth: true
            implicitHeight: headerRow.implicitHeight + 32
            color: Theme.backgroundPrimary

            RowLayout {
                id: headerRow
                x: Theme.sideMargin
                y: 20
                width: parent.width - 2 * Theme.sideMargin
                spacing: 20

                // The two boxes are equally wide (the settings button takes its room
                // from both halves) and equally high.
                readonly property real boxWidth: (width - spacing - 8 - settingsButton.implicitWidth) / 2

                FileBox {
                    id: documentBox
                    objectName: "documentBox"
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    Layout.preferredWidth: headerRow.boxWidth
                    Layout.alignment: Qt.AlignTop
                    title: Lang.t("FCPXML Datei", "FCPXML File")
                    titleSymbol: "doc.text"
                    path: root.viewModel.selectedFileURL
                    emptySymbol: "arrow.down.doc"
                    emptyText: Lang.t("FCPXML hier ablegen", "Drop FCPXML here")
                    emptyTextColor: Theme.textPrimary
                    buttonText: Lang.t("Datei wählen...", "Select File...")
                    loadedSymbol: "checkmark.circle.fill"
                    loadedColor: Theme.accentGreen
                    dropTarget: true
                    // A refused file says why in the box; a document that did not load
                    // shows the log's error line.
                    property string refusal: ""
                    errorText: loaded ? root.viewModel.documentError : refusal
                    onLoadedChanged: refusal = ""
                    dropHandler: function (urls) {
                        if (root.viewModel.isProcessing)
                            return false
                        const file = FileRules.droppedFile(urls)
                        if (!FileRules.isDocument(file)) {
                            const name = FileRules.fileName(file)
                            refusal = name.length > 0 ? Lang.t("Keine FCPXML-Datei: ", "Not an FCPXML file: ") + name : ""
                            return false
                        }
                        refusal = ""
                        return root.viewModel.handleDrop([file])
                    }
                    onChooseClicked: root.viewModel.chooseFCPXMLFile()
                    onRemoveClicked: root.viewModel.clearSelectedFile()
                }
                RowLayout {
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    Layout.preferredWidth: headerRow.width - headerRow.spacing - headerRow.boxWidth
                    Layout.alignment: Qt.AlignTop
                    spacing: 8
                    FileBox {
                        id: outputBox
                        objectName: "outputBox"
                        Layout.fillWidth: true
                        Layout.fillHeight: true
                        Layout.alignment: Qt.AlignTop
                        title: Lang.t("Zielordner", "Output Folder")
                        titleSymbol: "folder"
                        path: root.viewModel.outputDirectory
                        emptySymbol: "folder.badge.plus"
                        emptyText: Lang.t("Kein Ordner ausgewählt", "No folder selected")
                        emptyTextColor: Theme.textSecondary
                        buttonText: Lang.t("Ordner wählen...", "Select Folder...")
                        loadedSymbol: "folder.fill"
                        loadedColor: Theme.accentBlue
                        onChooseClicked: root.viewModel.chooseOutputDirectory()
                        onRemoveClicked: root.viewModel.outputDirectory = ""
                    }
                    BorderedButton {
                        id: settingsButton
                        objectName: "settingsButton"
                        Layout.alignment: Qt.AlignTop
                        symbol: "gear"
                        symbolSize: 18
                        labelColor: Theme.textSecondary
                        toolTipText: Lang.t("Einstellungen", "Settings")
                        onClicked: root.viewModel.showSettings = true
                    }
                }
            }
        }
        Divider { Layout.fillWidth: true }

        Rectangle {
            Layout.fillWidth: true
            implicitHeight: chooser.implicitHeight + 24
            color: Theme.backgroundPrimary
            WorkflowChooser {
                id: chooser
                objectName: "workflowChooser"
                x: Theme.sideMargin
                y: 12
                width: Math.min(400, parent.width - 2 * Theme.sideMargin)
                label: "Workflow"
                tint: Theme.accentBlue
                segments: [{ value: ContentViewModel.PreProduction, text: "Pre-Production" },
                           { value: ContentViewModel.Archiving, text: Lang.t("Archivierung", "Archiving") }]
                currentValue: root.viewModel.selectedWorkflow
                onActivated: (value) => root.viewModel.selectedWorkflow = value
            }
        }
        Divider { Layout.fillWidth: true }

        ScrollPage {
            id: scrollArea
            contentHeight: sideLoader.height
            // The linter of Qt 6.4 takes Qt.callLater for a property that may not be a method.
            onContentHeightChanged: if (root.viewModel.isProcessing) Qt.callLater(root.revealRunProgress) // qmllint disable type

            Loader {
                id: sideLoader
                objectName: "sideLoader"
                width: scrollArea.width
                // The side's colour reaches the bottom of the area when it is short.
                height: item ? Math.max((item as Item).implicitHeight, scrollArea.height) : 0
                sourceComponent: root.viewModel.selectedWorkflow === ContentViewModel.PreProduction ? preProductionSide
                               : root.viewModel.selectedWorkflow === ContentViewModel.Archiving ? archivingSide
                               : null
            }
        }
    }

    // The overlay takes every scroll during a run: the archive's status line and its
    // progress bar are brought into sight for it.
    function revealRunProgress() {
        const side = sideLoader.item as ArchivingSideView
        const block = side ? side.statusBlock : null
        if (viewModel.isProcessing && block)
            scrollArea.bringIntoSight(block, Theme.sectionSpacing)
    }
    Connections {
        target: root.viewModel
        function onIsProcessingChanged() { Qt.callLater(root.revealRunProgress) } // qmllint disable type
        function onProcessingProgressChanged() { Qt.callLater(root.revealRunProgress) } // qmllint disable type
    }

    // The sides and the settings sheet are made from this file's context (the sheet by
    // the presenter), so they see its ids; the linter of Qt 6.4 cannot follow that.
    // qmllint disable unqualified
    Component {
        id: preProductionSide
        PreProductionSideView {
            objectName: "preProductionSide"
            viewModel: root.viewModel
            sheets: sheetPresenter
        }
    }
    Component {
        id: archivingSide
        ArchivingSideView {
            objectName: "archivingSide"
            viewModel: root.viewModel
            sheets: sheetPresenter
            onLimitationsRequested: root.showLimitationsPopup = true
        }
    }
    // qmllint enable unqualified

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

    SheetBinding {
        id: settingsSheet
        presenter: sheetPresenter
        sheet: Component { SettingsView { viewModel: root.viewModel; initialSection: sheetPresenter.reveal } } // qmllint disable unqualified
        isPresented: root.viewModel.showSettings
        onDismissed: root.viewModel.showSettings = false
    }
    SheetBinding {
        id: limitationsSheet
        presenter: sheetPresenter
        sheet: Component { LimitationsPopupView {} }
        isPresented: root.showLimitationsPopup
        onDismissed: root.showLimitationsPopup = false
    }

    // The write-permission alert follows the view model's flag; "OK" clears it.
    property bool permissionAlertShown: false
    function syncPermissionAlert() {
        if (viewModel.showPermissionAlert && !permissionAlertShown) {
            permissionAlertShown = true
            themedAlert.show(Lang.t("Keine Schreibberechtigung", "No Write Permission"),
                             viewModel.permissionAlertMessage, ["OK"])
        }
    }
    Connections {
        target: root.viewModel
        function onShowPermissionAlertChanged() { root.syncPermissionAlert() }
    }
    Connections {
        target: themedAlert
        function onAnswered(index) {
            if (!root.permissionAlertShown)
                return
            root.permissionAlertShown = false
            root.viewModel.showPermissionAlert = false
        }
    }
    Component.onCompleted: syncPermissionAlert()
}

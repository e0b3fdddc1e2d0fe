import QtQuick
import Collatix

// The colour-grading panel: the document's video roles as cards that take an effect
// each by drag and drop, the start button and the workflow's status line.
WorkflowPanel {
    id: panel
    required property ContentViewModel viewModel
    // The window's sheet presenter, for the help sheet.
    property var sheets: null
    readonly property bool canStart: viewModel.canStartColorGrading
    outline: Theme.accentBlue

    PanelHeader {
        width: parent.width
        symbol: "paintpalette"
        title: "Color-Grading"
        caption: Lang.t("Wendet Effekte basierend auf FCP-Rollen an. Effekte per Drag & Drop pro Rolle zuordnen.",
                        "Applies effects based on FCP roles. Assign effects per role via drag & drop.")
        sheets: panel.sheets
        sheet: Component { RolesInfoPopupView {} }
    }

    NoRolesState {
        objectName: "emptyState"
        visible: panel.viewModel.videoRoleList.count === 0
        width: parent.width
    }

    RoleGrid {
        id: roleGrid
        objectName: "roleGrid"
        visible: panel.viewModel.videoRoleList.count > 0
        width: parent.width
        topPadding: 8
        bottomPadding: 8
        rowSpacing: 12
        roles: panel.viewModel.videoRoleList
        // The grid makes its cards in this file's context, which the linter of Qt 6.4
        // cannot follow (the help sheet's component is made elsewhere, so the file
        // cannot declare its components bound).
        // qmllint disable unqualified
        // Each card takes its role from the list model's row.
        delegate: ColorGradingRoleCard {
            width: (parent ? roleGrid.columnWidth : 0)
            viewModel: panel.viewModel
        }
        // qmllint enable unqualified
    }

    Divider { width: parent.width }
    Row {
        spacing: 12
        BorderedProminentButton {
            id: startButton
            objectName: "startButton"
            tint: Theme.accentBlue
            text: Lang.t("Color-Grading ausführen", "Execute Color Grading")
            enabled: panel.canStart
            onClicked: panel.viewModel.startColorGrading()
        }
    }
    WorkflowStatusLine {
        objectName: "statusLine"
        startButton: startButton
        width: parent.width
        viewModel: panel.viewModel
        sheets: panel.sheets
        status: panel.viewModel.colorGradingStatus
    }
}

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

    SheetBinding {
        id: rolesInfo
        presenter: panel.sheets
        sheet: Component { RolesInfoPopupView {} }
        onDismissed: isPresented = false
    }

    Row {
        spacing: 8
        SymbolLabel {
            symbol: "paintpalette"
            text: "Color-Grading"
            anchors.verticalCenter: parent.verticalCenter
        }
        InfoButton {
            objectName: "infoButton"
            anchors.verticalCenter: parent.verticalCenter
            onClicked: rolesInfo.isPresented = true
        }
    }
    Divider { width: parent.width }
    Text {
        objectName: "subtitle"
        width: parent.width
        text: Lang.t("Wendet Effekte basierend auf FCP-Rollen an. Effekte per Drag & Drop pro Rolle zuordnen.",
                     "Applies effects based on FCP roles. Assign effects per role via drag & drop.")
        font: Theme.captionFont
        color: Theme.textSecondary
        wrapMode: Text.Wrap
    }

    Column {
        objectName: "emptyState"
        visible: panel.viewModel.videoRoleList.count === 0
        width: parent.width
        topPadding: 20
        bottomPadding: 20
        spacing: 8
        Icon {
            name: "film.stack"
            size: 32
            color: Theme.textTertiary
            anchors.horizontalCenter: parent.horizontalCenter
        }
        Text {
            objectName: "emptyText"
            width: parent.width
            text: Lang.t("Keine Rollen gefunden. Bitte FCPXML laden.", "No roles found. Please load FCPXML.")
            font: Theme.captionFont
            color: Theme.textSecondary
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
        }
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
            effect: panel.viewModel.roleEffectMappings[name]
        }
        // qmllint enable unqualified
    }

    Divider { width: parent.width }
    Row {
        spacing: 12
        BorderedProminentButton {
            objectName: "startButton"
            tint: Theme.accentBlue
            text: Lang.t("Color-Grading ausführen", "Execute Color Grading")
            enabled: panel.canStart
            onClicked: panel.viewModel.startColorGrading()
        }
    }
    InlineStatusView {
        objectName: "statusLine"
        width: parent.width
        status: panel.viewModel.colorGradingStatus
        offersLog: true
        // The settings sheet, scrolled to its processing log.
        onOpenLogRequested: {
            if (panel.sheets)
                panel.sheets.reveal = "logSection"
            panel.viewModel.showSettings = true
        }
        changeSource: panel.viewModel
    }
}

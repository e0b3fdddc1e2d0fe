pragma ComponentBehavior: Bound
import QtQuick
import Collatix

// The archive's role selection: one card per video role with a tick, and buttons to
// select all roles or none.
WorkflowPanel {
    id: panel
    required property ContentViewModel viewModel
    outline: Theme.accentRed

    SymbolLabel {
        symbol: "checkmark.square.stack"
        text: Lang.t("Auswahl Clips", "Select Clips")
    }
    Divider { width: parent.width }
    Text {
        objectName: "caption"
        width: parent.width
        text: Lang.t("Es werden alle Clips der ausgewählten Rollen gekürzt.",
                     "All clips of the selected roles will be trimmed.")
        font: Theme.captionFont
        color: Theme.textSecondary
        wrapMode: Text.Wrap
    }

    NoRolesState {
        objectName: "emptyState"
        visible: panel.viewModel.videoRoleList.count === 0
        width: parent.width
        symbolColor: Theme.textSecondary
        textColor: Theme.textTertiary
    }

    Column {
        visible: panel.viewModel.videoRoleList.count > 0
        width: parent.width
        spacing: 12
        RoleGrid {
            id: roleGrid
            objectName: "roleGrid"
            width: parent.width
            rowSpacing: 8
            roles: panel.viewModel.videoRoleList
            // Each card takes its role from the list model's row.
            delegate: ArchivingRoleCard {
                width: (parent ? roleGrid.columnWidth : 0)
                viewModel: panel.viewModel
            }
        }
        Row {
            spacing: 8
            BorderedButton {
                objectName: "selectAll"
                text: Lang.t("Alle wählen", "Select all")
                font: Theme.smallFont
                onClicked: panel.viewModel.includeAllRoles()
            }
            BorderedButton {
                objectName: "selectNone"
                text: Lang.t("Keine wählen", "Select none")
                font: Theme.smallFont
                onClicked: panel.viewModel.includedRoles = []
            }
        }
    }
}

pragma ComponentBehavior: Bound
import QtQuick
import Collatix
import QtQuick.Layouts

// The effect assignments the view model holds, and the button that deletes them all.
SettingsSection {
    id: section
    property ContentViewModel viewModel: null
    readonly property var rows: viewModel ? viewModel.savedAssignments : []

    title: Lang.t("Farbkorrektur Rollen", "Color Grading Roles")
    symbol: "wand.and.stars"
    outlineColor: Theme.accentBlue

    Column {
        id: content
        width: parent.width
        spacing: 8

        Text {
            width: parent.width
            text: Lang.t("Hier kannst du alle gespeicherten Effekt-Zuordnungen zu Rollen löschen. Diese werden normalerweise automatisch wiederverwendet, wenn du dieselben Rollen in einem neuen Projekt hast.",
                         "Here you can delete all saved effect assignments to roles. These are normally automatically reused when you have the same roles in a new project.")
            font: Theme.smallFont
            color: Theme.textSecondary
            wrapMode: Text.Wrap
        }
        Text {
            objectName: "noAssignments"
            visible: section.rows.length === 0
            topPadding: 8
            bottomPadding: 8
            text: Lang.t("Keine Effektzuordnungen gespeichert", "No effect assignments saved")
            font.family: Theme.captionFont.family
            font.pixelSize: Theme.captionFont.pixelSize
            font.italic: true
            color: Theme.textTertiary
        }
        Rectangle {
            objectName: "assignmentBox"
            visible: section.rows.length > 0
            width: Math.min(list.implicitWidth, parent.width)
            height: list.implicitHeight
            color: Theme.tint(Theme.backgroundPrimary, 0.5)
            radius: 4
            clip: true
            Column {
                id: list
                // The widest a row may be inside the section.
                readonly property real availableWidth: content.width - 2 * padding
                padding: 8
                spacing: 4
                Text {
                    topPadding: 8
                    text: Lang.t("Aktuell gespeicherte Zuordnungen:", "Currently saved assignments:")
                    font.family: Theme.captionFont.family
                    font.pixelSize: Theme.captionFont.pixelSize
                    font.weight: Font.DemiBold
                    color: Theme.textPrimary
                }
                Repeater {
                    objectName: "assignmentRows"
                    model: section.rows
                    // A long name wraps inside the box instead of running past its edge.
                    delegate: Item {
                        id: assignment
                        required property var modelData
                        readonly property string role: modelData.role
                        readonly property string effect: modelData.effect
                        width: Math.min(row.implicitWidth, list.availableWidth)
                        implicitHeight: row.implicitHeight + 4
                        RowLayout {
                            id: row
                            y: 2
                            width: parent.width
                            spacing: 8
                            Icon {
                                name: "circle.fill"
                                size: 6
                                color: Theme.accentBlue
                            }
                            Text {
                                // Its one-line width, which it keeps while the row has room.
                                objectName: "roleName"
                                readonly property real naturalWidth: Math.ceil(roleMetrics.advanceWidth)
                                Layout.fillWidth: true
                                Layout.preferredWidth: naturalWidth
                                Layout.maximumWidth: naturalWidth
                                text: assignment.modelData.role
                                textFormat: Text.PlainText
                                font: Theme.smallFont
                                color: Theme.textPrimary
                                wrapMode: Text.Wrap
                                TextMetrics {
                                    id: roleMetrics
                                    font: Theme.smallFont
                                    text: assignment.modelData.role
                                }
                            }
                            Icon {
                                name: "arrow.right"
                                size: 8
                                color: Theme.textTertiary
                            }
                            Text {
                                // Its one-line width, which it keeps while the row has room.
                                objectName: "effectName"
                                readonly property real naturalWidth: Math.ceil(effectMetrics.advanceWidth)
                                Layout.fillWidth: true
                                Layout.preferredWidth: naturalWidth
                                Layout.maximumWidth: naturalWidth
                                text: assignment.modelData.effect
                                textFormat: Text.PlainText
                                font: Theme.smallFont
                                color: Theme.textSecondary
                                wrapMode: Text.Wrap
                                TextMetrics {
                                    id: effectMetrics
                                    font: Theme.smallFont
                                    text: assignment.modelData.effect
                                }
                            }
                        }
                    }
                }
            }
        }
        Item {
            width: deleteButton.implicitWidth
            height: deleteButton.implicitHeight + 8
            StandardButtonStyle {
                id: deleteButton
                objectName: "deleteAllButton"
                y: 8
                iconName: "trash"
                text: Lang.t("Alle Effektzuordnungen löschen", "Delete all effect assignments")
                // A run refuses to change the assignments, so the button does not offer it.
                enabled: section.rows.length > 0 && !(section.viewModel && section.viewModel.isProcessing)
                onClicked: section.viewModel.deleteAllAssignments()
            }
        }
    }
}

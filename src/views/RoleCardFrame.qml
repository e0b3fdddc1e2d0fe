import QtQuick
import Collatix

// The frame of a role card: on a tinted ground the role's check mark (only the mark
// takes clicks), name and clip count, and below them what the card adds.
Rectangle {
    id: card
    required property ContentViewModel viewModel
    // The role of its row in the view model's role list.
    required property string name
    required property int clipCount
    property alias checked: header.checked
    property alias checkedTint: header.checkedTint
    property alias nameFont: header.nameFont
    default property alias content: column.data
    signal toggled()

    objectName: "roleCard"

    implicitHeight: column.implicitHeight + 2 * Theme.cardPadding
    radius: Theme.cardRadius
    color: Theme.tint(Theme.backgroundSecondary, 0.3)

    Column {
        id: column
        x: Theme.cardPadding
        y: Theme.cardPadding
        width: parent.width - 2 * Theme.cardPadding
        spacing: 8

        RoleCardHeader {
            id: header
            width: parent.width
            name: card.name
            clipCount: card.clipCount
            onToggled: card.toggled()
        }
    }
}

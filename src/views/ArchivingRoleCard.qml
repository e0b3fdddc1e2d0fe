import QtQuick
import Collatix

// One video role of the archive selection: its tick, name and clip count. Only the
// tick reacts to clicks.
Rectangle {
    id: card
    required property ContentViewModel viewModel
    // The role of its row in the view model's role list.
    required property string name
    required property int clipCount
    property bool included: false

    implicitHeight: row.implicitHeight + 2 * Theme.cardPadding
    radius: Theme.cardRadius
    color: Theme.tint(Theme.backgroundSecondary, 0.3)

    RoleCardHeader {
        id: row
        x: Theme.cardPadding
        y: Theme.cardPadding
        width: parent.width - 2 * Theme.cardPadding
        name: card.name
        clipCount: card.clipCount
        checked: card.included
        checkedTint: Theme.accentGreen
        nameFont: Theme.captionFont
        onToggled: card.viewModel.toggleRoleIncluded(card.name)
    }
}

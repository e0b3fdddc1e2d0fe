import QtQuick

// One video role of the archive selection: its tick, name and clip count, the tick
// from the role's inclusion in its row. Only the tick reacts to clicks.
RoleCardFrame {
    required property bool isIncluded

    checked: isIncluded
    checkedTint: Theme.accentGreen
    nameFont: Theme.captionFont
    onToggled: viewModel.toggleRoleIncluded(name)
}

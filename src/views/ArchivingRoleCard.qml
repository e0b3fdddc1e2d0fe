import QtQuick
import Collatix
import QtQuick.Layouts

// One video role of the archive selection: its tick, name and clip count. Only the
// tick reacts to clicks.
Rectangle {
    id: card
    required property ContentViewModel viewModel
    // The role of its row in the view model's role list.
    required property string name
    required property int clipCount
    property bool included: false

    implicitHeight: row.implicitHeight + 16
    radius: 4
    color: Qt.rgba(Theme.backgroundSecondary.r, Theme.backgroundSecondary.g, Theme.backgroundSecondary.b, 0.3)

    RowLayout {
        id: row
        x: 8
        y: 8
        width: parent.width - 16
        spacing: 8
        PlainIconButton {
            objectName: "checkMark"
            symbol: card.included ? "checkmark.square.fill" : "square"
            symbolColor: card.included ? Theme.accentGreen : Theme.textSecondary
            symbolSize: 14
            onClicked: card.viewModel.toggleRoleIncluded(card.name)
        }
        Column {
            Layout.fillWidth: true
            spacing: 2
            Text {
                objectName: "roleName"
                width: parent.width
                text: card.name
                font: Theme.captionFont
                color: Theme.textPrimary
                wrapMode: Text.Wrap
            }
            Text {
                objectName: "clipCount"
                width: parent.width
                text: card.clipCount + " Clips"
                font: Theme.smallFont
                color: Theme.textTertiary
            }
        }
    }
}

import QtQuick
import Collatix
import QtQuick.Layouts

// One video role of the colour-grading grid: its check mark, name and clip count,
// then the assigned effect or the drop zone for one.
Rectangle {
    id: card
    required property ContentViewModel viewModel
    // The role of its row in the view model's role list.
    required property string name
    required property int clipCount
    required property bool isEnabled
    // The role's assignment ({ name, ... }) or undefined.
    property var effect: undefined

    implicitHeight: column.implicitHeight + 16
    radius: 4
    color: Qt.rgba(Theme.backgroundSecondary.r, Theme.backgroundSecondary.g, Theme.backgroundSecondary.b, 0.3)

    Column {
        id: column
        x: 8
        y: 8
        width: parent.width - 16
        spacing: 8

        RowLayout {
            width: parent.width
            spacing: 8
            PlainIconButton {
                objectName: "checkMark"
                symbol: card.isEnabled ? "checkmark.square.fill" : "square"
                symbolColor: card.isEnabled ? Theme.accentBlue : Theme.textSecondary
                symbolSize: 14
                onClicked: card.viewModel.toggleVideoRole(card.name)
            }
            Column {
                Layout.fillWidth: true
                spacing: 2
                Text {
                    objectName: "roleName"
                    width: parent.width
                    text: card.name
                    font: Theme.labelFont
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

        Rectangle {
            objectName: "effectRow"
            visible: card.effect !== undefined
            width: parent.width
            implicitHeight: effectRow.implicitHeight + 16
            radius: 4
            color: Qt.rgba(Theme.accentBlue.r, Theme.accentBlue.g, Theme.accentBlue.b, 0.1)
            RowLayout {
                id: effectRow
                x: 8
                y: 8
                width: parent.width - 16
                spacing: 8
                Icon {
                    name: "wand.and.stars"
                    size: 12
                    color: Theme.accentBlue
                }
                Text {
                    objectName: "effectName"
                    Layout.fillWidth: true
                    text: card.effect !== undefined ? card.effect.name : ""
                    font: Theme.smallFont
                    color: Theme.textPrimary
                    elide: Text.ElideRight
                    maximumLineCount: 1
                }
                PlainIconButton {
                    objectName: "removeEffect"
                    symbol: "xmark.circle.fill"
                    symbolSize: 14
                    symbolColor: Theme.textSecondary
                    onClicked: card.viewModel.removeEffect(card.name)
                }
            }
        }

        Rectangle {
            id: dropZone
            objectName: "dropZone"
            visible: card.effect === undefined
            width: parent.width
            implicitHeight: dropText.implicitHeight + 16
            radius: 4
            color: Qt.rgba(Theme.backgroundPrimary.r, Theme.backgroundPrimary.g, Theme.backgroundPrimary.b, 0.5)
            Text {
                id: dropText
                objectName: "dropText"
                x: 8
                width: parent.width - 16
                anchors.verticalCenter: parent.verticalCenter
                text: Lang.t("Effekt hier ablegen", "Drop effect here")
                font: Theme.smallFont
                color: Theme.textTertiary
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
            }
            DashedOutline {
                anchors.fill: parent
                radius: 4
                lineWidth: 1
                dash: 4
                gap: 4
                color: Theme.textTertiary
            }
            DropArea {
                objectName: "dropArea"
                anchors.fill: parent
                enabled: dropZone.visible
                onEntered: (drag) => drag.accepted = drag.hasUrls && !card.viewModel.isProcessing
                onDropped: (drop) => {
                    const file = PanelRules.droppedFile(drop.urls)
                    if (card.viewModel.isProcessing || file.toString().length === 0) {
                        drop.accepted = false
                        return
                    }
                    drop.accept(Qt.CopyAction)
                    if (!PanelRules.isEffect(file))
                        return
                    // The assignment replaces this drop zone; it runs after the drop.
                    const viewModel = card.viewModel
                    const roleName = card.name
                    Qt.callLater(() => viewModel.assignEffect(roleName, file))
                }
            }
        }
    }
}

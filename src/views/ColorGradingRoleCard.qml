import QtQuick
import Collatix
import QtQuick.Layouts

// One video role of the colour-grading grid: its check mark, name and clip count,
// then the assigned effect or the drop zone for one. A dropped file that is no effect,
// or one that cannot be read, says why in the drop zone.
Rectangle {
    id: card
    required property ContentViewModel viewModel
    // The role of its row in the view model's role list.
    required property string name
    required property int clipCount
    required property bool isEnabled
    // The role's assignment ({ name, ... }) or undefined.
    property var effect: undefined
    // Why the last drop on this card was refused; "" for none.
    property string refusal: ""

    implicitHeight: column.implicitHeight + 2 * Theme.cardPadding

    Connections {
        target: card.viewModel
        function onEffectNotRead(roleName: string, line: string) {
            if (roleName === card.name)
                card.refusal = line
        }
    }
    radius: Theme.cardRadius
    color: Theme.tint(Theme.backgroundSecondary, 0.3)

    Column {
        id: column
        x: Theme.cardPadding
        y: Theme.cardPadding
        width: parent.width - 2 * Theme.cardPadding
        spacing: 8

        RoleCardHeader {
            width: parent.width
            name: card.name
            clipCount: card.clipCount
            checked: card.isEnabled
            checkedTint: Theme.accentBlue
            nameFont: Theme.labelFont
            onToggled: card.viewModel.toggleVideoRole(card.name)
        }

        Rectangle {
            objectName: "effectRow"
            visible: card.effect !== undefined
            width: parent.width
            implicitHeight: effectRow.implicitHeight + 16
            radius: 4
            color: Theme.tint(Theme.accentBlue, 0.1)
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
            color: Theme.tint(Theme.backgroundPrimary, 0.5)
            Text {
                id: dropText
                objectName: "dropText"
                x: 8
                width: parent.width - 16
                anchors.verticalCenter: parent.verticalCenter
                text: card.refusal.length > 0 ? card.refusal : Lang.t("Effekt hier ablegen", "Drop effect here")
                font: Theme.smallFont
                color: card.refusal.length > 0 ? Theme.accentRed : Theme.textTertiary
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
            }
            DashedOutline {
                anchors.fill: parent
                radius: 4
                lineWidth: 1
                dash: 4
                gap: 4
                color: card.refusal.length > 0 ? Theme.accentRed : Theme.textTertiary
            }
            DropArea {
                objectName: "dropArea"
                anchors.fill: parent
                enabled: dropZone.visible
                onEntered: (drag) => drag.accepted = drag.hasUrls && !card.viewModel.isProcessing
                onDropped: (drop) => {
                    const file = FileRules.droppedFile(drop.urls)
                    if (card.viewModel.isProcessing || file.toString().length === 0) {
                        drop.accepted = false
                        return
                    }
                    drop.accept(Qt.CopyAction)
                    if (!FileRules.isEffect(file)) {
                        card.refusal = Lang.t("Keine Effektdatei: ", "Not an effect file: ") + FileRules.fileName(file)
                        return
                    }
                    card.refusal = ""
                    // The assignment replaces this drop zone; it runs after the drop.
                    const viewModel = card.viewModel
                    const roleName = card.name
                    Qt.callLater(() => viewModel.assignEffect(roleName, file))
                }
            }
        }
    }
}

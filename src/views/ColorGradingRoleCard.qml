import QtQuick
import Collatix
import QtQuick.Layouts

// One video role of the colour-grading grid: its check mark, name and clip count,
// then the assigned effect or the drop zone for one. A dropped file that is no effect,
// or one that cannot be read, says why in the drop zone.
RoleCardFrame {
    id: card
    // The role's check mark and its assigned effect, from its row.
    required property bool isEnabled
    required property bool hasEffect
    required property string effectName
    // Why the last drop on this card was refused; "" for none.
    property string refusal: ""

    checked: isEnabled
    checkedTint: Theme.accentBlue
    nameFont: Theme.labelFont
    onToggled: viewModel.toggleVideoRole(name)

    Connections {
        target: card.viewModel
        function onEffectNotRead(roleName: string, line: string) {
            if (roleName === card.name)
                card.refusal = line
        }
    }

    Rectangle {
        objectName: "effectRow"
        visible: card.hasEffect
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
                text: card.effectName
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
        visible: !card.hasEffect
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

import QtQuick
import QtQuick.Controls
import Collatix
import QtQuick.Layouts

// One video role of the colour-grading grid: its check mark, name and clip count,
// then the assigned effect or the drop zone for one, which also opens the effect
// chooser. A dropped or chosen file that is no effect, or one that cannot be read,
// says why in the drop zone.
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
                id: removeButton
                objectName: "removeEffect"
                symbol: "xmark.circle.fill"
                symbolSize: 14
                symbolColor: Theme.textSecondary
                onClicked: card.viewModel.removeEffect(card.name)
            }
        }
    }

    // A dropped or chosen file: an effect is assigned, anything else is refused here.
    function takeFile(file) {
        if (!FileRules.isEffect(file)) {
            card.refusal = Lang.t("Keine Effektdatei: ", "Not an effect file: ") + FileRules.fileName(file)
            return
        }
        card.refusal = ""
        // The assignment replaces the drop zone; it runs after the drop or the choice.
        const viewModel = card.viewModel
        const roleName = card.name
        Qt.callLater(() => viewModel.assignEffect(roleName, file))
    }
    Connections {
        target: card.viewModel
        function onEffectFileChosen(roleName: string, file: url) {
            if (roleName !== card.name)
                return
            // Chosen by the keyboard, the keys go on at the effect's ✕.
            const byKeys = dropZone.focus
            card.takeFile(file)
            if (byKeys)
                Qt.callLater(() => { if (card.hasEffect) removeButton.forceActiveFocus(Qt.TabFocusReason) }) // qmllint disable type
        }
    }

    // A drop target, and a button that opens the effect chooser (click, Space, Return).
    AbstractButton {
        id: dropZone
        objectName: "dropZone"
        visible: !card.hasEffect
        width: parent.width
        implicitHeight: dropText.implicitHeight + 16
        focusPolicy: Qt.TabFocus
        hoverEnabled: false
        padding: 0
        Accessible.name: dropText.text
        onClicked: card.viewModel.chooseEffect(card.name)
        Keys.onReturnPressed: card.viewModel.chooseEffect(card.name)
        Keys.onEnterPressed: card.viewModel.chooseEffect(card.name)
        background: Rectangle {
            radius: 4
            color: Theme.tint(Theme.backgroundPrimary, dropZone.pressed ? 0.8 : 0.5)
        }
        contentItem: Item {}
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
                card.takeFile(file)
            }
        }
        FocusRing { control: dropZone; radius: 6 }
    }
}

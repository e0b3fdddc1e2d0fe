import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

// The layout every help sheet shares: a title row with a close symbol, the blocks
// in a scroll area, and a bottom row with the close button that Return presses.
Rectangle {
    id: sheet
    property string title: ""
    property int sheetWidth: 600
    property int sheetHeight: 500
    // Dividers around the scroll area; the blocks bring their own between them.
    property bool dividers: false
    default property alias blocks: blockColumn.data
    signal closeRequested()

    implicitWidth: sheetWidth
    implicitHeight: sheetHeight
    color: Theme.backgroundPrimary
    radius: 12
    clip: true
    focus: true
    Keys.onReturnPressed: sheet.closeRequested()
    Keys.onEnterPressed: sheet.closeRequested()

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        Rectangle {
            objectName: "titleRow"
            Layout.fillWidth: true
            implicitHeight: titleRow.implicitHeight + 40
            color: Theme.backgroundSecondary
            radius: sheet.radius
            // Square lower corners: only the sheet's outer corners are round.
            Rectangle {
                anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
                height: parent.radius
                color: parent.color
            }
            RowLayout {
                id: titleRow
                anchors.fill: parent
                anchors.margins: 20
                Text {
                    objectName: "sheetTitle"
                    text: sheet.title
                    font: Theme.titleFont
                    color: Theme.textPrimary
                    Layout.fillWidth: true
                    wrapMode: Text.Wrap
                }
                Button {
                    id: closeIcon
                    objectName: "closeIcon"
                    flat: true
                    padding: 0
                    background: Item {}
                    contentItem: Icon { name: "xmark.circle.fill"; size: 20; color: Theme.textSecondary }
                    onClicked: sheet.closeRequested()
                    FocusRing { control: closeIcon; radius: 12 }
                }
            }
        }
        Divider { Layout.fillWidth: true; visible: sheet.dividers }

        ScrollPage {
            id: scrollArea
            contentHeight: blockColumn.implicitHeight + 2 * Theme.sectionSpacing
            ColumnLayout {
                id: blockColumn
                objectName: "blocks"
                x: 20
                y: Theme.sectionSpacing
                width: scrollArea.width - 40
                spacing: Theme.sectionSpacing
            }
        }

        Divider { Layout.fillWidth: true; visible: sheet.dividers }
        Rectangle {
            Layout.fillWidth: true
            implicitHeight: closeButton.implicitHeight + 40
            color: Theme.backgroundSecondary
            radius: sheet.radius
            Rectangle {
                anchors { left: parent.left; right: parent.right; top: parent.top }
                height: parent.radius
                color: parent.color
            }
            RowLayout {
                anchors.fill: parent
                anchors.margins: 20
                Item { Layout.fillWidth: true }
                BorderedProminentButton {
                    id: closeButton
                    objectName: "closeButton"
                    text: Lang.t("Schließen", "Close")
                    onClicked: sheet.closeRequested()
                }
            }
        }
    }
}

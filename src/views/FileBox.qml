import QtQuick
import Collatix
import QtQuick.Layouts

// One box of the window's header: its title, then either the empty state with a
// chooser button or the chosen file or folder with its parent path and a remove
// button. An error (a refused drop, a file that did not load) shows under it, in red,
// and a chosen file with an error has no check mark.
CustomGroupBoxStyle {
    id: fileBox
    property string title
    property string titleSymbol
    // The chosen path; empty shows the empty state.
    property string path: ""
    property string emptySymbol
    property string emptyText
    property color emptyTextColor: Theme.textPrimary
    property string buttonText
    property string loadedSymbol
    property color loadedColor: Theme.accentGreen
    // The dashed outline and the drop target of the empty state.
    property bool dropTarget: false
    // Called with a drop's URLs; returns whether the drop is taken.
    property var dropHandler: null
    // Why the last drop was refused or the chosen file did not load; "" for none.
    property string errorText: ""
    readonly property bool failed: errorText.length > 0
    signal chooseClicked()
    signal removeClicked()

    readonly property bool loaded: path.length > 0
    readonly property string trimmedPath: path.replace(/\/+$/, "")
    readonly property string name: trimmedPath.substring(trimmedPath.lastIndexOf("/") + 1)
    readonly property string folder: {
        const slash = trimmedPath.lastIndexOf("/")
        return slash > 0 ? trimmedPath.substring(0, slash) : (slash === 0 ? "/" : "")
    }

    // The heights of the two states: their content's minimum plus their padding.
    readonly property real emptyStateHeight: Math.max(44, emptyRow.implicitHeight) + 24
    readonly property real loadedStateHeight: Math.max(60, loadedColumn.implicitHeight) + 16

    Item {
        width: parent.width
        implicitHeight: stack.implicitHeight + 24
        Column {
            id: stack
            x: 12
            y: 12
            width: parent.width - 24
            spacing: 12

            SymbolLabel {
                symbol: fileBox.titleSymbol
                text: fileBox.title
            }

            Rectangle {
                id: emptyState
                objectName: "emptyState"
                visible: !fileBox.loaded
                width: parent.width
                height: fileBox.emptyStateHeight
                radius: 8
                color: Theme.tint(Theme.backgroundSecondary, 0.5)

                RowLayout {
                    id: emptyRow
                    x: 12
                    width: parent.width - 24
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 12
                    Icon {
                        name: fileBox.emptySymbol
                        size: 24
                        color: Theme.textSecondary
                        Layout.alignment: Qt.AlignVCenter
                    }
                    Text {
                        objectName: "emptyText"
                        Layout.fillWidth: true
                        text: fileBox.emptyText
                        font: Theme.captionFont
                        color: fileBox.emptyTextColor
                        // Whole words: in a narrow window a word may reach into the gap
                        // before the button rather than break in two.
                        wrapMode: Text.WordWrap
                        horizontalAlignment: Text.AlignLeft
                    }
                    BorderedButton {
                        objectName: "chooseButton"
                        text: fileBox.buttonText
                        font: Theme.captionFont
                        onClicked: fileBox.chooseClicked()
                    }
                }
                DashedOutline {
                    visible: fileBox.dropTarget
                    anchors.fill: parent
                    radius: 8
                    lineWidth: 2
                    dash: 10
                    gap: 10
                    color: fileBox.failed ? Theme.accentRed : Theme.textSecondary
                }
                DropArea {
                    objectName: "dropArea"
                    enabled: fileBox.dropTarget && !fileBox.loaded
                    anchors.fill: parent
                    onEntered: (drag) => drag.accepted = drag.hasUrls
                    onDropped: (drop) => {
                        const taken = typeof fileBox.dropHandler === "function" && fileBox.dropHandler(drop.urls)
                        if (taken)
                            drop.accept(Qt.CopyAction)
                        else
                            drop.accepted = false
                    }
                }
            }

            Rectangle {
                objectName: "loadedState"
                visible: fileBox.loaded
                width: parent.width
                height: fileBox.loadedStateHeight
                radius: 4
                color: Theme.backgroundPrimary

                Column {
                    id: loadedColumn
                    x: 8
                    y: 8
                    width: parent.width - 16
                    spacing: 8
                    RowLayout {
                        width: parent.width
                        spacing: 8
                        Icon {
                            objectName: "loadedSymbol"
                            name: fileBox.failed ? "exclamationmark.triangle.fill" : fileBox.loadedSymbol
                            size: 14
                            color: fileBox.failed ? Theme.accentRed : fileBox.loadedColor
                        }
                        Text {
                            objectName: "loadedName"
                            Layout.fillWidth: true
                            text: fileBox.name
                            font: Theme.captionFont
                            color: Theme.textPrimary
                            elide: Text.ElideRight
                            maximumLineCount: 1
                        }
                        PlainIconButton {
                            objectName: "removeButton"
                            symbol: "xmark.circle.fill"
                            symbolSize: 14
                            symbolColor: Theme.textSecondary
                            onClicked: fileBox.removeClicked()
                        }
                    }
                    Text {
                        objectName: "loadedFolder"
                        width: parent.width
                        text: fileBox.folder
                        font: Theme.smallFont
                        color: Theme.textTertiary
                        elide: Text.ElideRight
                        maximumLineCount: 1
                    }
                }
            }

            RowLayout {
                objectName: "errorLine"
                visible: fileBox.failed
                width: parent.width
                spacing: 6
                Icon {
                    Layout.alignment: Qt.AlignTop
                    name: "exclamationmark.triangle.fill"
                    size: 12
                    color: Theme.accentRed
                }
                Text {
                    objectName: "errorText"
                    Layout.fillWidth: true
                    text: fileBox.errorText
                    font: Theme.smallFont
                    color: Theme.accentRed
                    wrapMode: Text.Wrap
                }
            }
        }
    }
}

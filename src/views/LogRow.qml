import QtQuick
import Collatix
import QtQuick.Controls
import QtQuick.Layouts

// One line of the log view: the entry type's symbol and the message on one line, on
// the type's faint tint. A message cut at the row's end shows whole while the pointer
// rests on the row (and in the copied log).
Rectangle {
    id: row
    property string text: ""
    // LogEntryType: 0 info, 1 success, 2 warning, 3 error, 4 progress.
    property int entryType: 0
    readonly property var symbols: ["info.circle.fill", "checkmark.circle.fill",
                                    "exclamationmark.triangle.fill", "xmark.circle.fill", "clock.fill"]
    readonly property var colors: [Theme.systemBlue, Theme.systemGreen, Theme.systemOrange, Theme.systemRed,
                                   Theme.systemGray]
    readonly property string symbolName: symbols[entryType] || symbols[0]
    readonly property color symbolColor: colors[entryType] || colors[0]
    readonly property bool messageCut: message.truncated

    implicitHeight: content.implicitHeight + 4
    radius: 4
    color: Qt.rgba(symbolColor.r, symbolColor.g, symbolColor.b, 0.1)
    clip: true

    RowLayout {
        id: content
        x: 8
        y: 2
        width: row.width - 16
        spacing: 8
        Icon {
            objectName: "logSymbol"
            name: row.symbolName
            size: 10
            color: row.symbolColor
        }
        Text {
            id: message
            objectName: "logMessage"
            Layout.fillWidth: true
            text: row.text
            textFormat: Text.PlainText
            font: Theme.smallFont
            color: Theme.textPrimary
            maximumLineCount: 1
            elide: Text.ElideRight
        }
    }

    HoverHandler { id: hover }
    ToolTip.visible: hover.hovered && messageCut
    ToolTip.delay: 300
    ToolTip.text: text
}

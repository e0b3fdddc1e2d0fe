import QtQuick
import Collatix

// The newest lines of the processing log, and the button that copies all of it.
SettingsSection {
    id: section
    property ContentViewModel viewModel: null
    property LogTailModel tail: viewModel ? viewModel.logTail : null

    title: Lang.t("Verarbeitungslog", "Processing Log")
    symbol: "list.bullet.rectangle"
    headerButton: StandardButtonStyle {
        objectName: "copyLogButton"
        text: Lang.t("In Zwischenablage", "Copy to Clipboard")
        // The section's header makes the button from this file's context.
        onClicked: section.viewModel.copyLogToPasteboard() // qmllint disable unqualified
    }

    Text {
        id: emptyLog
        objectName: "emptyLog"
        visible: !section.tail || section.tail.count === 0
        width: parent.width
        topPadding: 8
        bottomPadding: 8
        horizontalAlignment: Text.AlignHCenter
        text: Lang.t("Keine Logeinträge", "No log entries")
        font: Theme.captionFont
        color: Theme.textTertiary
    }
    Column {
        objectName: "logRows"
        visible: !emptyLog.visible
        width: parent.width
        spacing: 4
        Repeater {
            objectName: "logRepeater"
            model: section.tail
            delegate: LogRow {
                required property string message
                required property int type
                width: parent.width
                text: message
                entryType: type
            }
        }
    }
}

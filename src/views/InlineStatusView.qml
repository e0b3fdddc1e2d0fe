import QtQuick
import Collatix

// The status line under a workflow button: not run, succeeded (time of day and how
// long ago, the archive's sizes when a report is given), incomplete (the same under a
// warning sign, its note in the warning colour) or failed (with a link to the log when
// an action for it is given). Its fixed texts are German only.
Item {
    id: view
    // An ActionStatus of the view model.
    property var status
    // Whether the failure offers "Log öffnen", which emits openLogRequested.
    property bool offersLog: false
    signal openLogRequested()
    // An ArchiveReport, or undefined.
    property var archiveReport: undefined
    // A line under the status (why the workflow cannot start); none when empty.
    property string hint: ""
    // Whose every change reads the time again (the view model), besides a timer.
    property QtObject changeSource: null
    // The time the relative time counts to.
    property date now: clock.now
    readonly property alias clock: clock

    readonly property int kind: status === undefined || status === null ? ActionStatus.NotExecuted : status.kind
    readonly property bool succeeded: kind === ActionStatus.Success || kind === ActionStatus.SuccessWithNote
                                      || kind === ActionStatus.Incomplete
    readonly property bool hasNote: kind === ActionStatus.SuccessWithNote || kind === ActionStatus.Incomplete
    readonly property bool showsSizeLine: succeeded && archiveReport !== undefined && archiveReport !== null
    readonly property string lastRunText: succeeded ? StatusLineText.lastRunLine(status.date, now) : ""
    readonly property string sizeText: showsSizeLine ? StatusLineText.sizeLine(archiveReport) : ""

    StatusClock {
        id: clock
        watched: view.changeSource
    }

    implicitWidth: content.implicitWidth
    implicitHeight: content.implicitHeight + 8 + (hint !== "" ? hintText.implicitHeight + 4 : 0)

    Item {
        id: content
        y: 8
        width: view.width
        implicitWidth: view.kind === ActionStatus.NotExecuted ? notRun.implicitWidth
                     : view.succeeded ? success.implicitWidth : failure.implicitWidth
        implicitHeight: view.kind === ActionStatus.NotExecuted ? notRun.implicitHeight
                      : view.succeeded ? success.implicitHeight : failure.implicitHeight

        Row {
            id: notRun
            objectName: "notRun"
            visible: view.kind === ActionStatus.NotExecuted
            spacing: 8
            Icon {
                name: "minus.circle"
                size: 13
                color: Theme.textTertiary
                anchors.verticalCenter: parent.verticalCenter
            }
            Text {
                text: "noch nicht ausgeführt"
                font: Theme.captionFont
                color: Theme.textTertiary
                anchors.verticalCenter: parent.verticalCenter
            }
        }

        Column {
            id: success
            objectName: "success"
            visible: view.succeeded
            width: parent.width
            spacing: 8
            Text {
                objectName: "sizeLine"
                visible: view.showsSizeLine
                width: parent.width
                text: view.sizeText
                font: Theme.captionFont
                color: Theme.textPrimary
                wrapMode: Text.Wrap
            }
            Row {
                spacing: 8
                Icon {
                    objectName: "successIcon"
                    name: view.kind === ActionStatus.Incomplete ? "exclamationmark.triangle.fill" : "checkmark.circle.fill"
                    size: 13
                    color: view.kind === ActionStatus.Incomplete ? Theme.systemOrange : Theme.accentGreen
                    anchors.verticalCenter: parent.verticalCenter
                }
                Column {
                    spacing: 2
                    anchors.verticalCenter: parent.verticalCenter
                    Text {
                        objectName: "lastRun"
                        text: view.lastRunText
                        font: Theme.captionFont
                        color: Theme.textPrimary
                    }
                    Text {
                        objectName: "note"
                        visible: view.hasNote
                        text: view.hasNote ? view.status.note : ""
                        font: view.kind === ActionStatus.Incomplete ? Theme.captionFont : Theme.smallFont
                        color: view.kind === ActionStatus.Incomplete ? Theme.systemOrange : Theme.textSecondary
                        width: Math.max(0, success.width - 21)
                        wrapMode: Text.Wrap
                    }
                }
            }
        }

        Row {
            id: failure
            objectName: "failure"
            visible: view.kind === ActionStatus.Error
            spacing: 8
            Icon {
                name: "exclamationmark.triangle.fill"
                size: 13
                color: Theme.accentRed
                anchors.verticalCenter: parent.verticalCenter
            }
            Text {
                objectName: "errorMessage"
                text: view.kind === ActionStatus.Error ? view.status.message : ""
                font: Theme.captionFont
                color: Theme.accentRed
                anchors.verticalCenter: parent.verticalCenter
                // A failure names its reason, which can be long: it wraps and leaves
                // room for the log link.
                width: Math.min(implicitWidth, Math.max(0, view.width - 21
                                - (openLog.visible ? openLog.implicitWidth + 8 : 0)))
                wrapMode: Text.Wrap
            }
            LinkButton {
                id: openLog
                objectName: "openLog"
                visible: view.offersLog
                text: "Log öffnen"
                anchors.verticalCenter: parent.verticalCenter
                onClicked: view.openLogRequested()
            }
        }
    }

    Text {
        id: hintText
        objectName: "hint"
        visible: view.hint !== ""
        y: content.y + content.implicitHeight + 4
        width: view.width
        text: view.hint
        font: Theme.captionFont
        color: Theme.accentRed
        wrapMode: Text.Wrap
    }
}

import QtQuick
import Collatix

// The layer over the whole window while a run is under way: dimmed, with a card of
// the status text and the running phase's progress. It takes every press, wheel,
// key and drop, so nothing beneath reacts; only the new-window and quit commands
// pass through.
Rectangle {
    id: overlay
    property string status: ""
    // A ProcessingProgress, or undefined while no phase reports progress.
    property var progress: undefined
    readonly property bool hasProgress: progress !== undefined && progress !== null

    color: Qt.rgba(0, 0, 0, 0.75)
    focus: visible

    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.AllButtons
        hoverEnabled: true
        preventStealing: true
        onWheel: (wheel) => wheel.accepted = true
    }
    DropArea {
        anchors.fill: parent
        onEntered: (drag) => drag.accepted = true
        onDropped: (drop) => drop.accepted = true
    }
    Keys.onPressed: (event) => event.accepted = true
    Keys.onShortcutOverride: (event) => event.accepted = !isWindowCommand(event)
    // Ctrl+Q also where the platform names no standard quit key (as the window's shortcut).
    function isWindowCommand(event) {
        // StandardKey is an enumeration of a value type, which the linter of Qt 6.4 does not resolve.
        return event.matches(StandardKey.New) || event.matches(StandardKey.Quit) // qmllint disable unqualified
            || (event.key === Qt.Key_Q && event.modifiers === Qt.ControlModifier)
    }

    Rectangle {
        id: card
        objectName: "card"
        anchors.centerIn: parent
        width: stack.width + 80
        height: stack.height + 80
        radius: 12
        color: Qt.rgba(0, 0, 0, 0.9)
        border.width: 2
        border.color: Theme.tint(Theme.accentBlue, 0.5)

        Column {
            id: stack
            x: 40
            y: 40
            // At most 400, the text stack's padding of 40 on either side included.
            width: Math.min(400, Math.max(spinnerBox.width, textColumn.implicitWidth))
            spacing: 20

            Item {
                id: spinnerBox
                width: spinner.width
                height: spinner.height
                anchors.horizontalCenter: parent.horizontalCenter
                StepSpinner {
                    id: spinner
                    anchors.centerIn: parent
                    width: 90
                    height: 90
                    running: overlay.visible
                    color: Theme.white
                }
            }
            Column {
                id: textColumn
                width: parent.width
                leftPadding: 40
                rightPadding: 40
                spacing: 8
                Text {
                    objectName: "statusText"
                    width: Math.min(implicitWidth, 400 - 80)
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: overlay.status
                    font: Theme.headlineFont
                    color: Theme.white
                    wrapMode: Text.Wrap
                    horizontalAlignment: Text.AlignHCenter
                }
                Column {
                    objectName: "progressSection"
                    visible: overlay.hasProgress
                    anchors.horizontalCenter: parent.horizontalCenter
                    topPadding: 8
                    spacing: 4
                    Text {
                        objectName: "phaseLabel"
                        anchors.horizontalCenter: parent.horizontalCenter
                        text: overlay.hasProgress ? overlay.progress.taskName : ""
                        font: Theme.labelFont
                        color: Qt.rgba(1, 1, 1, 0.9)
                    }
                    Text {
                        objectName: "countText"
                        anchors.horizontalCenter: parent.horizontalCenter
                        text: overlay.hasProgress ? StatusLineText.countText(overlay.progress.current, overlay.progress.total) : ""
                        font.family: Theme.fontFamily
                        font.pixelSize: Theme.bodyFont.pixelSize
                        color: Qt.rgba(1, 1, 1, 0.9)
                    }
                    ThemedProgressBar {
                        objectName: "progressBar"
                        width: 200
                        anchors.horizontalCenter: parent.horizontalCenter
                        value: overlay.hasProgress ? StatusLineText.fraction(overlay.progress.current, overlay.progress.total) : 0
                    }
                }
            }
        }
    }
}

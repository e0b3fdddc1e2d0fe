import QtQuick
import QtQuick.Templates as T

// Where the keyboard focus is: a ring around its control while the control has the
// focus from the keyboard (Tab), so that Space never fires an unseen control. A click
// shows none; a text editor shows it while it takes the keys.
Rectangle {
    id: ring
    required property Item control
    // The item the ring surrounds: the control itself unless given.
    property Item around: control
    readonly property T.Control asControl: control as T.Control
    // Whether the ring shows; a control's visual focus by default.
    property bool shown: asControl !== null && asControl.visualFocus
    property real inset: -3
    // The ring's colour; a control filled with the ring's blue takes white.
    property color ringColor: Theme.focusRing

    objectName: "focusRing"
    parent: around
    anchors.fill: parent
    anchors.margins: inset
    radius: 6
    color: "transparent"
    border.width: 2
    border.color: ringColor
    visible: shown && control.enabled
    z: 100
}

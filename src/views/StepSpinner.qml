pragma ComponentBehavior: Bound

import QtQuick

// The overlay's busy indicator: a ring of eight dots, turned one dot on ten times a
// second by a timer. Only its own square is drawn again, and only at those steps; an
// animation would draw at every frame, and under a software OpenGL the whole window.
Item {
    id: spinner
    property bool running: false
    property color color: "white"
    property int step: 0

    implicitWidth: 60
    implicitHeight: 60
    opacity: running ? 1 : 0

    Item {
        id: ring
        anchors.fill: parent
        anchors.margins: spinner.width / 10
        rotation: spinner.step * 45
        Repeater {
            model: 8
            Rectangle {
                id: dot
                required property int index
                readonly property real angle: dot.index * Math.PI / 4
                width: ring.width / 5
                height: dot.width
                radius: dot.width / 2
                antialiasing: true
                color: spinner.color
                // The dot ahead in the turn is the brightest.
                opacity: 0.25 + 0.75 * dot.index / 7
                x: (ring.width - dot.width) / 2 * (1 + Math.sin(dot.angle))
                y: (ring.height - dot.height) / 2 * (1 - Math.cos(dot.angle))
            }
        }
    }
    Timer {
        interval: 100
        repeat: true
        running: spinner.running && spinner.visible
        onTriggered: spinner.step = (spinner.step + 1) % 8
    }
}

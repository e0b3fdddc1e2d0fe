import QtQuick
import QtQuick.Layouts

// A heading with an example in monospaced text on a box (positioners, as in
// HelpBulletSection).
Column {
    id: section
    property string heading: ""
    property string text: ""
    Layout.fillWidth: true
    spacing: 8
    HelpHeading { text: section.heading }
    Rectangle {
        objectName: "sectionBox"
        width: parent.width
        height: example.implicitHeight + 24
        radius: 4
        color: Theme.backgroundSecondary
        Text {
            id: example
            objectName: "exampleText"
            x: 12
            y: 12
            width: parent.width - 24
            text: section.text
            font.family: Theme.monospaceFamily
            font.pixelSize: 13
            color: Theme.textSecondary
            wrapMode: Text.Wrap
        }
    }
}

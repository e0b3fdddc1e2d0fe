import QtQuick

// A heading with an example in monospaced text on a box.
HelpSection {
    id: section
    property string text: ""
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

import QtQuick
import QtQuick.Layouts

// A heading with an example in monospaced text on a box.
ColumnLayout {
    id: section
    property string heading: ""
    property string text: ""
    Layout.fillWidth: true
    spacing: 8
    Text {
        text: section.heading
        font: Theme.headlineFont
        color: Theme.textPrimary
        Layout.fillWidth: true
    }
    Rectangle {
        Layout.fillWidth: true
        implicitHeight: example.implicitHeight + 24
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

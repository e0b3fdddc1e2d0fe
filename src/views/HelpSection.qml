import QtQuick
import QtQuick.Layouts

// A section of a help sheet: its heading, and below it the body the section brings.
// Positioners, not layouts: a layout keeps the height a wrapping heading had at the
// width of its first pass.
Column {
    id: section
    property string heading: ""
    Layout.fillWidth: true
    spacing: 8
    Text {
        objectName: "sectionHeading"
        width: parent.width
        text: section.heading
        font: Theme.headlineFont
        color: Theme.textPrimary
        wrapMode: Text.Wrap
    }
}

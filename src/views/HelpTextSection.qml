import QtQuick

// A heading with one paragraph.
HelpSection {
    id: section
    property string text: ""
    Text {
        objectName: "sectionText"
        width: parent.width
        text: section.text
        font: Theme.bodyFont
        color: Theme.textSecondary
        wrapMode: Text.Wrap
    }
}

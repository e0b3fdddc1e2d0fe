import QtQuick

// The heading of a help section, as wide as its section.
Text {
    objectName: "sectionHeading"
    width: parent ? parent.width : 0
    font: Theme.headlineFont
    color: Theme.textPrimary
    wrapMode: Text.Wrap
}

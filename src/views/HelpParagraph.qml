import QtQuick
import QtQuick.Layouts

// A paragraph of a help sheet; a note is one in italics.
Text {
    property bool note: false
    Layout.fillWidth: true
    font.family: Theme.bodyFont.family
    font.pixelSize: Theme.bodyFont.pixelSize
    font.italic: note
    color: Theme.textSecondary
    wrapMode: Text.Wrap
}

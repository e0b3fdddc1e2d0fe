import QtQuick
import QtQuick.Layouts

// A heading with one paragraph.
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
        wrapMode: Text.Wrap
    }
    Text {
        text: section.text
        font: Theme.bodyFont
        color: Theme.textSecondary
        Layout.fillWidth: true
        wrapMode: Text.Wrap
    }
}

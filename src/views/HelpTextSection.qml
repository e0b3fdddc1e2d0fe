import QtQuick
import QtQuick.Layouts

// A heading with one paragraph (positioners, as in HelpBulletSection).
Column {
    id: section
    property string heading: ""
    property string text: ""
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
    Text {
        objectName: "sectionText"
        width: parent.width
        text: section.text
        font: Theme.bodyFont
        color: Theme.textSecondary
        wrapMode: Text.Wrap
    }
}

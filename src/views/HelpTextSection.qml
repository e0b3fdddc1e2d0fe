import QtQuick
import QtQuick.Layouts

// A heading with one paragraph (positioners, as in HelpBulletSection).
Column {
    id: section
    property string heading: ""
    property string text: ""
    Layout.fillWidth: true
    spacing: 8
    HelpHeading { text: section.heading }
    Text {
        objectName: "sectionText"
        width: parent.width
        text: section.text
        font: Theme.bodyFont
        color: Theme.textSecondary
        wrapMode: Text.Wrap
    }
}

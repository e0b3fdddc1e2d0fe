pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts

// A heading with a bulleted list; long items wrap, the bullet level with their first line.
ColumnLayout {
    id: section
    property string heading: ""
    property var items: []
    Layout.fillWidth: true
    spacing: 8
    Text {
        text: section.heading
        font: Theme.headlineFont
        color: Theme.textPrimary
        Layout.fillWidth: true
        wrapMode: Text.Wrap
    }
    ColumnLayout {
        Layout.fillWidth: true
        spacing: 4
        Repeater {
            model: section.items
            delegate: RowLayout {
                id: bullet
                required property string modelData
                Layout.fillWidth: true
                spacing: 8
                Text {
                    Layout.alignment: Qt.AlignTop
                    text: "•"
                    font: Theme.bodyFont
                    color: Theme.textTertiary
                }
                Text {
                    objectName: "bulletItem"
                    Layout.fillWidth: true
                    Layout.alignment: Qt.AlignTop
                    text: bullet.modelData
                    font: Theme.bodyFont
                    color: Theme.textSecondary
                    wrapMode: Text.Wrap
                }
            }
        }
    }
}

import QtQuick
import Collatix
import QtQuick.Controls
import QtQuick.Layouts

// The frame every settings section shares: a group box without label whose content
// starts with a header row (symbol, title, an optional button) and a divider, and an
// outline drawn over it.
Item {
    id: section
    property string title: ""
    property string symbol: ""
    // The 2-point outline over the box; transparent for none.
    property color outlineColor: "transparent"
    // The button at the header's trailing end, or none.
    property Component headerButton: null
    default property alias items: itemColumn.data

    implicitWidth: box.implicitWidth
    implicitHeight: box.implicitHeight

    CustomGroupBoxStyle {
        id: box
        anchors.fill: parent

        Column {
            id: inner
            width: parent.width
            padding: 12
            spacing: 12

            RowLayout {
                width: inner.width - 2 * inner.padding
                Row {
                    spacing: 6
                    Icon {
                        name: section.symbol
                        size: 16
                        color: Theme.panelTitle
                        anchors.verticalCenter: parent.verticalCenter
                    }
                    Text {
                        objectName: "sectionTitle"
                        text: section.title
                        font: Theme.headlineFont
                        color: Theme.panelTitle
                        anchors.verticalCenter: parent.verticalCenter
                    }
                }
                Item { Layout.fillWidth: true }
                Loader {
                    objectName: "headerButton"
                    sourceComponent: section.headerButton
                    active: section.headerButton !== null
                }
            }
            Divider { width: inner.width - 2 * inner.padding }
            Column {
                id: itemColumn
                width: inner.width - 2 * inner.padding
                spacing: 12
            }
        }
    }

    Rectangle {
        objectName: "sectionOutline"
        anchors.fill: parent
        visible: section.outlineColor.a > 0
        color: "transparent"
        radius: 8
        border.width: 2
        border.color: section.outlineColor
    }
}

pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls

// The segmented chooser between the window's two sides: checkable segments in one
// group, drawn dark with the selected segment in the tint.
Rectangle {
    id: chooser
    // The chosen segment's value; the chooser reports a click through `activated`.
    property int currentValue: 0
    property var segments: []
    property color tint: Theme.accentBlue
    // The hidden label of the chooser, for accessibility.
    property string label: "Workflow"
    signal activated(int value)

    Accessible.role: Accessible.PageTabList
    Accessible.name: label
    implicitWidth: 400
    implicitHeight: 24
    radius: 6
    color: Qt.rgba(1, 1, 1, 0.1)

    ButtonGroup { id: group }

    Row {
        id: row
        anchors.fill: parent
        anchors.margins: 2
        Repeater {
            model: chooser.segments
            delegate: Button {
                id: segment
                required property int index
                required property var modelData
                objectName: "segment" + index
                width: row.width / Math.max(1, chooser.segments.length)
                height: row.height
                checkable: true
                checked: chooser.currentValue === modelData.value
                ButtonGroup.group: group
                text: modelData.text
                font: Theme.systemFont(13)
                hoverEnabled: false
                focusPolicy: Qt.TabFocus
                padding: 0
                onClicked: chooser.activated(modelData.value)
                contentItem: Text {
                    text: segment.text
                    font: segment.font
                    color: Theme.white
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    elide: Text.ElideRight
                }
                background: Rectangle {
                    radius: 5
                    color: segment.checked ? chooser.tint : "transparent"
                }
                // The chosen segment is filled with the tint: its ring is white.
                FocusRing {
                    control: segment
                    radius: 6
                    inset: -2
                    ringColor: segment.checked ? Theme.white : Theme.focusRing
                }
            }
        }
    }
}

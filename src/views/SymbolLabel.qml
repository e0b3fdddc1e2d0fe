import QtQuick

// A system symbol followed by a text, both in the label's font size and colour.
Row {
    id: label
    property string symbol
    property string text
    property font font: Theme.headlineFont
    property color color: Theme.panelTitle
    spacing: 6

    Icon {
        name: label.symbol
        size: label.font.pixelSize + 1
        color: label.color
        anchors.verticalCenter: parent.verticalCenter
    }
    Text {
        objectName: "labelText"
        text: label.text
        font: label.font
        color: label.color
        anchors.verticalCenter: parent.verticalCenter
    }
}

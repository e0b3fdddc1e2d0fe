import QtQuick
import QtQuick.Controls

// A plain text button drawn as a link: blue and underlined.
Button {
    id: control
    flat: true
    padding: 0
    font: Theme.captionFont
    background: Item {}
    contentItem: Text {
        text: control.text
        font.family: control.font.family
        font.pixelSize: control.font.pixelSize
        font.underline: true
        color: Theme.accentBlue
    }
    FocusRing { control: control; radius: 4 }
}

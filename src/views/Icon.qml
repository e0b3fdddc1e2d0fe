import QtQuick

// A system symbol by its name, drawn from the module's SVG files in one colour.
Image {
    id: icon
    property string name
    property int size: 16
    property color color: Theme.textPrimary

    width: size
    height: size
    sourceSize.width: Math.ceil(size * Screen.devicePixelRatio)
    sourceSize.height: Math.ceil(size * Screen.devicePixelRatio)
    fillMode: Image.PreserveAspectFit
    smooth: true
    // "#aarrggbb" without its "#", which a URL would read as a fragment.
    source: name.length > 0 ? "image://icon/" + name + "/" + String(Qt.rgba(color.r, color.g, color.b, color.a)).substring(1) : ""
}

import QtQuick
import QtQuick.Shapes

// A dashed rounded rectangle drawn inside its item's edge.
Shape {
    id: outline
    property real radius: 4
    property real lineWidth: 1
    // Drawn and blank lengths in pixels.
    property real dash: 4
    property real gap: 4
    property color color: Theme.textTertiary

    readonly property real inset: lineWidth / 2
    readonly property real r: Math.max(0, Math.min(radius - inset, (width - lineWidth) / 2, (height - lineWidth) / 2))

    ShapePath {
        strokeColor: outline.color
        strokeWidth: outline.lineWidth
        fillColor: "transparent"
        strokeStyle: ShapePath.DashLine
        // Qt counts dashes in line widths.
        dashPattern: [outline.dash / outline.lineWidth, outline.gap / outline.lineWidth]
        capStyle: ShapePath.FlatCap
        joinStyle: ShapePath.MiterJoin
        startX: outline.inset + outline.r
        startY: outline.inset
        PathLine { x: outline.width - outline.inset - outline.r; y: outline.inset }
        PathArc { x: outline.width - outline.inset; y: outline.inset + outline.r; radiusX: outline.r; radiusY: outline.r }
        PathLine { x: outline.width - outline.inset; y: outline.height - outline.inset - outline.r }
        PathArc { x: outline.width - outline.inset - outline.r; y: outline.height - outline.inset; radiusX: outline.r; radiusY: outline.r }
        PathLine { x: outline.inset + outline.r; y: outline.height - outline.inset }
        PathArc { x: outline.inset; y: outline.height - outline.inset - outline.r; radiusX: outline.r; radiusY: outline.r }
        PathLine { x: outline.inset; y: outline.inset + outline.r }
        PathArc { x: outline.inset + outline.r; y: outline.inset; radiusX: outline.r; radiusY: outline.r }
    }
}

import QtQuick
import QtQuick.Shapes

// Covers what lies outside a rounded rectangle (a circle when `radius` is
// half the size) with `color`: over a picture on a plain surface of that
// colour, the picture shows with round corners.
Shape {
    id: root

    property color color: "transparent"
    property real radius: 0

    readonly property real _r: Math.min(radius, width / 2, height / 2)

    antialiasing: true
    ShapePath {
        strokeWidth: -1
        fillColor: root.color
        fillRule: ShapePath.OddEvenFill
        // The whole box...
        startX: 0
        startY: 0
        PathLine { x: root.width; y: 0 }
        PathLine { x: root.width; y: root.height }
        PathLine { x: 0; y: root.height }
        PathLine { x: 0; y: 0 }
        // ...less the rounded rectangle inside it.
        PathMove { x: root._r; y: 0 }
        PathLine { x: root.width - root._r; y: 0 }
        PathArc { x: root.width; y: root._r; radiusX: root._r; radiusY: root._r }
        PathLine { x: root.width; y: root.height - root._r }
        PathArc { x: root.width - root._r; y: root.height; radiusX: root._r; radiusY: root._r }
        PathLine { x: root._r; y: root.height }
        PathArc { x: 0; y: root.height - root._r; radiusX: root._r; radiusY: root._r }
        PathLine { x: 0; y: root._r }
        PathArc { x: root._r; y: 0; radiusX: root._r; radiusY: root._r }
    }
}

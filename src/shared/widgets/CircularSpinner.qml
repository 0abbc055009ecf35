import QtQuick
import QtQuick.Shapes

// A small turning arc of `stroke` px: the busy sign of a row.
Item {
    id: root

    property color color: "transparent"
    property real size: 22
    property real stroke: 2
    property bool running: visible

    implicitWidth: size
    implicitHeight: size

    RotationAnimator on rotation {
        running: root.running
        from: 0
        to: 360
        duration: 1000
        loops: Animation.Infinite
    }
    Shape {
        anchors.fill: parent
        antialiasing: true
        ShapePath {
            strokeColor: root.color
            strokeWidth: root.stroke
            fillColor: "transparent"
            capStyle: ShapePath.RoundCap
            PathAngleArc {
                centerX: root.size / 2
                centerY: root.size / 2
                radiusX: root.size / 2 - root.stroke
                radiusY: root.size / 2 - root.stroke
                startAngle: 0
                sweepAngle: 270
            }
        }
    }
}

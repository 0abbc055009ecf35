import QtQuick
import QtQuick.Shapes

// A small turning arc: the busy sign of the primary button.
Item {
    id: root

    property color color: "transparent"
    property real size: 24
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
            strokeWidth: Math.max(2, root.size / 10)
            fillColor: "transparent"
            capStyle: ShapePath.RoundCap
            PathAngleArc {
                centerX: root.size / 2
                centerY: root.size / 2
                radiusX: root.size / 2 - 2
                radiusY: root.size / 2 - 2
                startAngle: 0
                sweepAngle: 270
            }
        }
    }
}

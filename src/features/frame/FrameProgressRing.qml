import QtQuick
import QtQuick.Shapes
import Zirv.Ui

// A circular progress ring of `size` with a stroke of `strokeWidth`: filled
// clockwise from the top to `value` (0 to 1), or, while `indeterminate`, a
// turning arc.
Item {
    id: root

    property real size: 24
    property real strokeWidth: 2
    property color color: Theme.accentColor
    property real value: 0
    property bool indeterminate: true

    implicitWidth: size
    implicitHeight: size
    onIndeterminateChanged: if (!indeterminate) arc.rotation = 0

    // The faint track under a determinate ring.
    Shape {
        anchors.fill: parent
        visible: !root.indeterminate
        antialiasing: true
        ShapePath {
            strokeColor: Qt.rgba(root.color.r, root.color.g, root.color.b, 0.25)
            strokeWidth: root.strokeWidth
            fillColor: "transparent"
            PathAngleArc {
                centerX: root.size / 2
                centerY: root.size / 2
                radiusX: (root.size - root.strokeWidth) / 2
                radiusY: radiusX
                startAngle: 0
                sweepAngle: 360
            }
        }
    }
    Shape {
        id: arc
        anchors.fill: parent
        antialiasing: true
        RotationAnimator on rotation {
            running: root.indeterminate && root.visible
            from: 0
            to: 360
            duration: 1000
            loops: Animation.Infinite
        }
        ShapePath {
            strokeColor: root.color
            strokeWidth: root.strokeWidth
            fillColor: "transparent"
            capStyle: ShapePath.RoundCap
            PathAngleArc {
                centerX: root.size / 2
                centerY: root.size / 2
                radiusX: (root.size - root.strokeWidth) / 2
                radiusY: radiusX
                startAngle: -90
                sweepAngle: root.indeterminate ? 270 : 360 * Math.max(0, Math.min(1, root.value))
            }
        }
    }
}

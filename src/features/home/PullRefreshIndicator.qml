import QtQuick
import QtQuick.Shapes
import Zirv.Ui

// The pull-to-refresh mark of a home tab's list: a disc that comes down with
// the pull, its arc growing until the pull reaches `threshold` (a release from
// there refreshes), and turning while the refresh runs.
Item {
    id: root
    // The list pulled (its start is at originY).
    property Flickable view
    property real threshold: 72
    // Pull-to-refresh is on (phone windows outside TV mode).
    property bool active: true
    property bool refreshing: false
    // Where the list's content starts below the top (a header drawn over it).
    property real topInset: 0
    property color arcColor: Theme.accentColor
    property color discColor: Theme.darkBackground

    readonly property real pull: view ? Math.max(0, view.originY - view.contentY) : 0
    readonly property real progress: Math.min(1, pull / threshold)
    width: 40
    height: 40
    y: topInset + (refreshing ? 16 : Math.min(pull, threshold * 1.4) - height)
    visible: active && (refreshing || pull > 0)
    opacity: refreshing ? 1 : progress

    Rectangle {
        anchors.fill: parent
        radius: width / 2
        color: root.discColor
    }
    Shape {
        id: arc
        anchors.fill: parent
        anchors.margins: 10
        antialiasing: true
        ShapePath {
            strokeColor: root.arcColor
            strokeWidth: 2.5
            fillColor: "transparent"
            capStyle: ShapePath.RoundCap
            PathAngleArc {
                centerX: arc.width / 2
                centerY: arc.height / 2
                radiusX: arc.width / 2
                radiusY: arc.height / 2
                startAngle: -90
                sweepAngle: root.refreshing ? 270 : 300 * root.progress
            }
        }
        RotationAnimator on rotation {
            running: root.refreshing && root.visible
            from: 0
            to: 360
            duration: 900
            loops: Animation.Infinite
        }
    }
}

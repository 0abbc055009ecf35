import QtQuick
import Zirv.Player
import Zirv.Ui

// The top bar's volume slider (0 to 2.0): a tap sets the volume at the point,
// a drag sets it continuously and once more at the end; the pointer shows a
// marker and the percentage under it.
Item {
    id: root

    property real volume: 1
    property real maximum: 2
    readonly property bool dragging: _dragging
    readonly property real markerFraction: _dragging ? _dragFraction : _hoverFraction

    signal volumeRequested(real volume)

    property bool _dragging: false
    property real _dragFraction: 0
    property real _hoverFraction: -1

    implicitWidth: 110
    implicitHeight: 20

    function _fractionAt(x) {
        return width > 0 ? Math.max(0, Math.min(1, x / width)) : 0
    }

    VolumeSliderPainter {
        id: painter
        objectName: "volumeSliderPainter"
        anchors.fill: parent
        fraction: root._dragging ? root._dragFraction : PlayerControlRules.volumeFraction(root.volume)
        marker: root.markerFraction
        dragging: root._dragging
        fillColor: Theme.accentColor
        trackColor: PlayerControlRules.track
        markerColor: PlayerControlRules.marker
        activeColor: PlayerControlRules.orange
    }

    MouseArea {
        objectName: "volumeSliderArea"
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onPressed: (mouse) => {
            root._dragging = true
            root._dragFraction = root._fractionAt(mouse.x)
            root.volumeRequested(PlayerControlRules.volumeAt(root._dragFraction))
        }
        onPositionChanged: (mouse) => {
            const fraction = root._fractionAt(mouse.x)
            if (pressed) {
                root._dragFraction = fraction
                root.volumeRequested(PlayerControlRules.volumeAt(fraction))
            } else {
                root._hoverFraction = fraction
            }
        }
        onReleased: {
            root.volumeRequested(PlayerControlRules.volumeAt(root._dragFraction))
            root._dragging = false
        }
        onCanceled: root._dragging = false
        onExited: root._hoverFraction = -1
    }

    VolumeSliderTooltip {
        objectName: "volumeSliderTooltip"
        visible: root.markerFraction >= 0 && root.markerFraction <= 1
        percent: PlayerControlRules.volumeTooltipPercent(root.markerFraction)
        y: 24
        // Centred in its 48 px slot, and never past the slider's ends.
        x: Math.max(0, Math.min(root.width - width,
                                PlayerControlRules.volumeTooltipLeft(root.markerFraction, root.width)
                                + (48 - width) / 2))
        z: 10
    }
}

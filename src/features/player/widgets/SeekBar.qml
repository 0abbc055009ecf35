import QtQuick
import Zirv.Player
import Zirv.Ui

// The seek bar: a tap seeks to the point, a drag previews and seeks where it
// ends, the pointer's hover shows a marker (desktop), and in TV mode the
// left and right arrows move by 2 % of the duration. Times in milliseconds.
FocusScope {
    id: root

    property real position: 0
    property real duration: 0
    property real bufferedPosition: 0
    property bool seeking: false
    property bool localPlayback: false
    property bool mobile: false
    readonly property bool tvMode: ResponsiveUtils.tvMode
    readonly property bool desktop: !tvMode && !mobile
    readonly property bool dragging: _dragging
    readonly property alias painter: painter

    signal seekStarted()
    signal positionPreviewed(real position)
    signal seekRequested(real position)
    signal hovered(real position)
    signal hoverEnded()

    property bool _dragging: false
    property real _dragFraction: 0
    property real _hoverFraction: -1

    implicitHeight: PlayerControlRules.seekBarHeight(tvMode, mobile)
    activeFocusOnTab: tvMode

    function _fractionAt(x) {
        return width > 0 ? Math.max(0, Math.min(1, x / width)) : 0
    }
    function _at(fraction) {
        return PlayerControlRules.positionAt(fraction, root.duration)
    }
    function _progress() {
        return root._dragging ? root._dragFraction
                              : PlayerControlRules.fractionOf(root.position, root.duration)
    }

    Keys.onPressed: (event) => {
        if (!root.tvMode || (event.key !== Qt.Key_Left && event.key !== Qt.Key_Right))
            return
        const fraction = PlayerControlRules.arrowFraction(root._progress(),
                                                          event.key === Qt.Key_Left ? -1 : 1)
        root.seekStarted()
        root.positionPreviewed(root._at(fraction))
        root.seekRequested(root._at(fraction))
        event.accepted = true
    }

    SeekBarPainter {
        id: painter
        objectName: "seekBarPainter"
        anchors.fill: parent
        progress: root._progress()
        buffered: PlayerControlRules.fractionOf(root.bufferedPosition, root.duration)
        marker: PlayerControlRules.seekMarker(root.desktop, root._dragging, root._dragFraction,
                                              root._hoverFraction)
        active: root.seeking || root._dragging || (root.tvMode && root.activeFocus)
        localPlayback: root.localPlayback
        trackHeight: PlayerControlRules.seekTrackHeight(root.mobile)
        thumbRadius: PlayerControlRules.seekThumbRadius(root.tvMode, root.mobile)
        playedColor: Theme.accentColor
        trackColor: PlayerControlRules.track
        bufferedColor: PlayerControlRules.buffered
        markerColor: PlayerControlRules.marker
        activeColor: PlayerControlRules.orange
    }

    MouseArea {
        id: mouse
        objectName: "seekBarArea"
        anchors.fill: parent
        hoverEnabled: root.desktop
        cursorShape: Qt.PointingHandCursor
        property real _pressX: 0
        property bool _moved: false

        onPressed: (mouse) => {
            _pressX = mouse.x
            _moved = false
        }
        onPositionChanged: (mouse) => {
            const fraction = root._fractionAt(mouse.x)
            if (pressed) {
                if (!_moved && Math.abs(mouse.x - _pressX) < 3)
                    return
                if (!_moved) {
                    _moved = true
                    root._dragging = true
                    root.seekStarted()
                }
                root._dragFraction = fraction
                root.positionPreviewed(root._at(fraction))
                root.hovered(root._at(fraction))
                return
            }
            if (root.desktop) {
                root._hoverFraction = fraction
                root.hovered(root._at(fraction))
            }
        }
        onReleased: (mouse) => {
            const fraction = root._fractionAt(mouse.x)
            if (_moved) {
                root._dragging = false
                root.seekRequested(root._at(root._dragFraction))
                if (!root.desktop)
                    root.hoverEnded()
                return
            }
            root.seekStarted()
            root.positionPreviewed(root._at(fraction))
            root.seekRequested(root._at(fraction))
        }
        onCanceled: {
            if (root._dragging) {
                root._dragging = false
                root.seekRequested(root._at(root._dragFraction))
                if (!root.desktop)
                    root.hoverEnded()
            }
        }
        onExited: {
            root._hoverFraction = -1
            if (root.desktop)
                root.hoverEnded()
        }
    }
}

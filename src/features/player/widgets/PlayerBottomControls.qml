import QtQuick
import Zirv.Player
import QtQuick.Layouts
import Zirv.Ui

// The bottom of the controls layer: the progress bar over the button row.
// The five seek signals are the page's: seek start (freeze the chart, mark
// seeking, clear the comments, hold the hide timer), preview, seek, hover
// and hover end. Times in milliseconds.
ColumnLayout {
    id: root

    property bool mobile: ResponsiveUtils.isMobile(width)
    property real position: 0
    property real duration: 0
    property real bufferedPosition: 0
    property bool seeking: false
    property bool hovering: false
    property real hoverPosition: -1
    property bool strmOrRemote: false
    property bool localPlayback: false
    property string cacheSpeed
    readonly property alias progressBar: progress
    readonly property alias controls: buttons

    signal seekStarted()
    signal positionPreviewed(real position)
    signal seekRequested(real position)
    signal hovered(real position)
    signal hoverEnded()

    spacing: 4

    PlayerProgressBar {
        id: progress
        objectName: "playerProgressBar"
        Layout.fillWidth: true
        mobile: root.mobile
        position: root.position
        duration: root.duration
        bufferedPosition: root.bufferedPosition
        seeking: root.seeking
        hovering: root.hovering
        hoverPosition: root.hoverPosition
        strmOrRemote: root.strmOrRemote
        localPlayback: root.localPlayback
        cacheSpeed: root.cacheSpeed
        onSeekStarted: root.seekStarted()
        onPositionPreviewed: (p) => root.positionPreviewed(p)
        onSeekRequested: (p) => root.seekRequested(p)
        onHovered: (p) => root.hovered(p)
        onHoverEnded: root.hoverEnded()
    }
    PlayerPlaybackControls {
        id: buttons
        objectName: "playerPlaybackControls"
        Layout.fillWidth: true
        mobile: root.mobile
    }
}

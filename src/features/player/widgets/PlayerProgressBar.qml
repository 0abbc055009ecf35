import QtQuick
import Zirv.Player
import QtQuick.Layouts
import Zirv.Ui

// Above the buttons: the seek bar with the hover time over it, and the time
// row (position, the cache speed of a remote source, the spinner of a
// network seek, what is left and the duration). Milliseconds. The comment
// density chart is not drawn: there is no comment layer yet.
ColumnLayout {
    id: root

    property bool mobile: false
    property real position: 0
    property real duration: 0
    property real bufferedPosition: 0
    property bool seeking: false
    property bool hovering: false
    property real hoverPosition: -1
    property bool strmOrRemote: false
    property bool localPlayback: false
    property string cacheSpeed
    readonly property bool networkSeek: seeking && !localPlayback
    readonly property alias seekBar: bar

    signal seekStarted()
    signal positionPreviewed(real position)
    signal seekRequested(real position)
    signal hovered(real position)
    signal hoverEnded()

    spacing: 0

    SeekBar {
        id: bar
        objectName: "seekBar"
        Layout.fillWidth: true
        mobile: root.mobile
        position: root.position
        duration: root.duration
        bufferedPosition: root.bufferedPosition
        seeking: root.seeking
        localPlayback: root.localPlayback
        onSeekStarted: root.seekStarted()
        onPositionPreviewed: (p) => root.positionPreviewed(p)
        onSeekRequested: (p) => root.seekRequested(p)
        onHovered: (p) => root.hovered(p)
        onHoverEnded: root.hoverEnded()

        SeekBarTooltip {
            objectName: "seekBarTooltip"
            visible: root.hovering && root.hoverPosition >= 0
            position: Math.max(0, root.hoverPosition)
            y: -32
            // Centred in its 50 px slot, and never past the bar's ends.
            x: Math.max(0, Math.min(bar.width - width, PlayerControlRules.seekTooltipLeft(
                   PlayerControlRules.fractionOf(root.hoverPosition, root.duration), bar.width)
               + (50 - width) / 2))
        }
    }

    RowLayout {
        Layout.fillWidth: true
        Layout.leftMargin: root.mobile ? 4 : 8
        Layout.rightMargin: root.mobile ? 4 : 8
        spacing: 0

        Text {
            objectName: "progressPosition"
            text: PlayerControlRules.positionText(root.position)
            color: root.networkSeek ? PlayerControlRules.orange : PlayerControlRules.remaining
            font.family: Theme.font.family
            font.pixelSize: root.mobile ? 13 : 12
            font.weight: root.networkSeek ? 700 : 400
        }
        Text {
            objectName: "progressCacheSpeed"
            visible: root.strmOrRemote
            Layout.leftMargin: root.mobile ? 4 : 6
            text: root.cacheSpeed
            color: PlayerControlRules.muted
            font.family: Theme.font.family
            font.pixelSize: root.mobile ? 13 : 12
        }
        Item { Layout.fillWidth: true }
        CircularSpinner {
            objectName: "progressSeekSpinner"
            visible: root.networkSeek
            size: 12
            stroke: 2
            color: PlayerControlRules.orange
            Layout.preferredWidth: 12
            Layout.preferredHeight: 12
            Layout.rightMargin: 8
        }
        Text {
            objectName: "progressRemaining"
            text: PlayerControlRules.remainingText(root.position, root.duration)
            color: PlayerControlRules.remaining
            font.family: Theme.font.family
            font.pixelSize: root.mobile ? 13 : 12
        }
        Text {
            objectName: "progressDuration"
            text: PlayerControlRules.durationText(root.duration)
            color: PlayerControlRules.muted
            font.family: Theme.font.family
            font.pixelSize: root.mobile ? 13 : 12
        }
    }
}

import QtQuick
import Zirv.Player
import Zirv.Ui

// The player's controls laid over a page, with their own stand-in state
// until the player page wires them to its controllers: the top bar, the
// progress bar and buttons, the volume indicator and the three prompts.
// The tour puts it into the states it shows through the show* functions.
Item {
    id: root

    // The page's engine (positions in seconds); none: the state's own times.
    property var engine: null
    property bool playerWindow: false
    // The title while the page has no item to give.
    property string title
    readonly property bool mobile: ResponsiveUtils.isMobile(width)
    readonly property alias bottomControls: bottom
    readonly property alias topBar: top

    QtObject {
        id: state
        property bool controlsVisible: false
        property bool playing: true
        property real speed: 1.0
        property bool hovering: false
        property real hoverPosition: -1
        property bool seeking: false
        property real volume: 1.0
        property bool muted: false
        property bool volumeAdjusting: false
        property bool nextEpisodeVisible: false
        property real nextEpisodeCountdown: 0
        property bool stillWatchingVisible: false
        property real stillWatchingCountdown: 0
        property bool introOffered: false
        property bool creditsOffered: false
    }

    readonly property real _position: engine ? engine.position * 1000 : 0
    readonly property real _duration: engine ? engine.duration * 1000 : 0
    readonly property real _buffered: engine ? engine.bufferedPosition * 1000 : 0

    function showPausedControls() {
        state.playing = false
        state.controlsVisible = true
        return true
    }
    function showSeekHover() {
        showPausedControls()
        state.hovering = true
        state.hoverPosition = root._duration * 0.6
        return true
    }
    function showVolume() {
        showPausedControls()
        state.volume = 1.5
        state.volumeAdjusting = true
        return true
    }
    // The phone's more-options menu; wider layouts have no menu and show
    // the whole row instead.
    function openMoreMenu() {
        showPausedControls()
        if (!bottom.mobile) {
            menuMark.visible = true
            return true
        }
        const more = root._find(bottom, "playerControl_more")
        if (more)
            menuOpener.restart()
        return more !== null
    }
    // Opens the menu once the controls have faded in, and marks it as drawn
    // once it has slid in.
    Timer {
        id: menuOpener
        interval: 300
        onTriggered: {
            bottom.controls.openMenu(root._find(bottom, "playerControl_more"))
            menuSettled.restart()
        }
    }
    Timer {
        id: menuSettled
        interval: 500
        onTriggered: menuMark.visible = true
    }
    Item {
        id: menuMark
        objectName: "playerMoreMenuShown"
        visible: false
        width: 1
        height: 1
    }
    function showNextEpisode() {
        state.nextEpisodeVisible = true
        state.nextEpisodeCountdown = 0.4
        return true
    }
    function showStillWatching() {
        state.stillWatchingVisible = true
        state.stillWatchingCountdown = 0.25
        return true
    }
    function showSkipIntro() {
        state.introOffered = true
        return true
    }
    function _find(item, name) {
        for (let i = 0; i < item.children.length; ++i) {
            const child = item.children[i]
            if (child.objectName === name)
                return child
            const found = root._find(child, name)
            if (found)
                return found
        }
        return null
    }

    Item {
        id: controlsLayer
        objectName: "playerControlsLayer"
        anchors.fill: parent
        visible: opacity > 0
        opacity: state.controlsVisible ? 1 : 0
        Behavior on opacity { NumberAnimation { duration: 200 } }

        Rectangle {
            anchors.top: parent.top
            width: parent.width
            height: top.height + 40
            gradient: Gradient {
                GradientStop { position: 0; color: PlayerControlRules.scrim }
                GradientStop { position: 1; color: PlayerControlRules.clear }
            }
        }
        Rectangle {
            anchors.bottom: parent.bottom
            width: parent.width
            height: bottom.height + 60
            gradient: Gradient {
                GradientStop { position: 0; color: PlayerControlRules.clear }
                GradientStop { position: 1; color: PlayerControlRules.scrim }
            }
        }

        PlayerTopBar {
            id: top
            objectName: "playerTopBar"
            anchors.top: parent.top
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.topMargin: ResponsiveUtils.tvSafePadding
            item: ({ Name: root.title })
            volume: state.volume
            muted: state.muted
            playerWindow: root.playerWindow
            onVolumeRequested: (v) => state.volume = v
            onMuteToggled: state.muted = !state.muted
        }

        PlayerBottomControls {
            id: bottom
            objectName: "playerBottomControls"
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            anchors.leftMargin: 16 + ResponsiveUtils.tvSafePadding
            anchors.rightMargin: 16 + ResponsiveUtils.tvSafePadding
            anchors.bottomMargin: 12 + ResponsiveUtils.tvSafePadding
            position: root._position
            duration: root._duration
            bufferedPosition: root._buffered
            seeking: state.seeking
            hovering: state.hovering
            hoverPosition: state.hoverPosition
            localPlayback: true
            controls.playing: state.playing
            controls.speed: state.speed
            controls.hasNextEpisode: true
            controls.audioTrackCount: 2
            controls.selectedSubtitleIndex: -1
            controls.selectedAudioIndex: 1
            controls.initialized: root.engine !== null
            controls.onPlayPauseRequested: state.playing = !state.playing
            onHovered: (p) => { state.hovering = true; state.hoverPosition = p }
            onHoverEnded: state.hovering = false
        }
    }

    PlayerVolumeIndicator {
        objectName: "playerVolumeIndicator"
        anchors.centerIn: parent
        visible: state.volumeAdjusting
        volume: state.volume
        muted: state.muted
    }

    PlayerSkipOverlay {
        objectName: "playerSkipOverlay"
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.rightMargin: root.mobile ? 16 : 24
        anchors.bottomMargin: root.mobile ? 120 : 140
        mobile: root.mobile
        introOffered: state.introOffered
        creditsOffered: state.creditsOffered
        onSkipIntroRequested: state.introOffered = false
    }

    NextEpisodePrompt {
        objectName: "nextEpisodePrompt"
        visible: state.nextEpisodeVisible
        anchors.left: parent.left
        anchors.bottom: parent.bottom
        anchors.leftMargin: root.mobile ? 12 : 24
        anchors.bottomMargin: root.mobile ? 80 : 100
        mobile: root.mobile
        countdown: state.nextEpisodeCountdown
        episodeName: "The Second Episode"
        episodeNumber: 2
        onCancelRequested: state.nextEpisodeVisible = false
        onSkipRequested: state.nextEpisodeVisible = false
    }

    StillWatchingPrompt {
        objectName: "stillWatchingPrompt"
        visible: state.stillWatchingVisible
        anchors.centerIn: parent
        mobile: root.mobile
        countdown: state.stillWatchingCountdown
        onContinueRequested: state.stillWatchingVisible = false
        onStopRequested: state.stillWatchingVisible = false
    }
}

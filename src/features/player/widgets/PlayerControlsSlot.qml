import QtQuick
import Zirv.Player
import Zirv.Ui

// The player's controls laid over the page, fed by the page's controller:
// the top bar, the progress bar and buttons, the volume indicator and the
// three prompts. The times come from the playback state the controller
// publishes (ms; the position throttled, a drag's preview or a seek's target
// in its place); everything else from the controller and the controllers it
// owns. The tour's show* functions put the real state where the screen needs it.
// In TV mode the arrows move the focus among what shows of it and stop at
// its edges; while the controls show, the play/pause button takes the focus
// whenever no shown control has it (they appear, the page was pushed and
// the route took the focus, a popup closed), unless a prompt shows.
TvFocusGroup {
    id: root
    heldArrows: Qt.Horizontal | Qt.Vertical

    // The page's controller (PlayerPageViewModel).
    property var controller: null
    // The page's engine (positions in seconds); none: no times yet.
    property var engine: null
    // The panels' presenter (the button row's panels and popups).
    property var presenter: null
    property var panels: null
    property bool playerWindow: false
    readonly property bool mobile: ResponsiveUtils.isMobile(width)
    readonly property alias bottomControls: bottom
    readonly property alias topBar: top

    readonly property var _actions: controller ? controller.actions : null
    readonly property var _volume: controller ? controller.volumeController : null
    readonly property var _skip: controller ? controller.skipController : null
    readonly property var _next: controller ? controller.nextEpisodeController : null
    readonly property var _watching: controller ? controller.stillWatchingController : null
    readonly property var _nextCountdown: controller ? controller.nextEpisodeCountdown : null
    readonly property var _watchingCountdown: controller ? controller.stillWatchingCountdown : null

    readonly property bool _controlsShown: controller !== null && controller.controlsVisible
    readonly property bool _promptShown: nextPrompt.visible || watchingPrompt.visible
    function _claimFocus() {
        if (root.controller && root.controller.focusRestsOnPage()
                && PlayerControlRules.playPauseTakesFocus(ResponsiveUtils.tvMode, _controlsShown,
                                                          _promptShown))
            bottom.controls.focusPlayPause()
    }
    on_ControlsShownChanged: _claimFocus()
    Connections {
        target: root.Window.window
        // After the change has settled: whoever moved the focus is done.
        function onActiveFocusItemChanged() { Qt.callLater(root._claimFocus) }
    }

    readonly property real _duration: controller ? controller.duration : 0

    // The tour holds what the controllers only show for a moment: the
    // volume indicator (it fades after a change) and the skip button (the
    // fixture clip has no intro marker).
    property bool _holdVolumeIndicator: false
    property bool _offerIntro: false

    function showPausedControls() {
        if (!controller)
            return false
        controller.pause()
        controller.showControls()
        return true
    }
    // Paused with the controls hidden by a tap, as a tap hides them while
    // paused: the picture and its centre play button only.
    function showPausedPicture() {
        if (!controller)
            return false
        controller.pause()
        if (controller.controlsVisible)
            controller.tapScreen()
        return true
    }
    function showSeekHover() {
        if (!showPausedControls())
            return false
        controller.hoverAt(root._duration * 0.6)
        return true
    }
    function showVolume() {
        if (!showPausedControls() || !root._volume)
            return false
        root._volume.setVolume(1.5)
        root._holdVolumeIndicator = true
        return true
    }
    // The phone's more-options menu; wider layouts have no menu and show
    // the whole row instead.
    function openMoreMenu() {
        if (!showPausedControls())
            return false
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
        if (!controller)
            return false
        controller.showNextEpisodePrompt()
        return true
    }
    function showStillWatching() {
        if (!controller)
            return false
        controller.showStillWatchingPrompt()
        return true
    }
    function showSkipIntro() {
        root._offerIntro = true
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

    // The pointer over the video: the controls show near the edges and on
    // a tap. Handlers, not a mouse area: the buttons below still get the press.
    HoverHandler {
        id: pointer
        onPointChanged: {
            if (root.controller && hovered)
                root.controller.pointerMoved(point.position.x, point.position.y, root.width,
                                             root.height)
        }
    }
    TapHandler {
        onTapped: if (root.controller) root.controller.tapScreen()
    }

    // Shown once the controls have faded out (what the tour waits for).
    Item {
        objectName: "playerControlsHidden"
        visible: !controlsLayer.visible
        width: 1
        height: 1
    }

    Item {
        id: controlsLayer
        objectName: "playerControlsLayer"
        anchors.fill: parent
        visible: opacity > 0
        opacity: root.controller && root.controller.controlsVisible ? 1 : 0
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
            item: root.controller ? root.controller.titleItem : ({})
            showLogoAsTitle: root.controller ? root.controller.showLogoAsTitle : false
            logoAddress: function (id, tag) {
                return root.controller ? root.controller.logoAddress(id, tag) : ""
            }
            volume: root._volume ? root._volume.volume : 1
            muted: root._volume ? root._volume.muted : false
            playerWindow: root.playerWindow
            onBackRequested: if (root._actions) root._actions.leavePlayer()
            onVolumeRequested: (v) => { if (root._actions) root._actions.setVolume(v) }
            onMuteToggled: if (root._actions) root._actions.toggleMute()
            onScreenshotRequested: if (root._actions) root._actions.takeScreenshot()
            onInfoRequested: if (root._actions) root._actions.showInfo()
            onCastRequested: if (root._actions) root._actions.playOnAnotherDevice()
        }

        // The season and episode label above the progress bar.
        PlayerEpisodeInfoOverlay {
            objectName: "playerEpisodeInfo"
            anchors.left: bottom.left
            anchors.bottom: bottom.top
            anchors.bottomMargin: 4
            label: root.controller ? root.controller.episodeLabel : ""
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
            position: root.controller ? root.controller.position : 0
            duration: root._duration
            bufferedPosition: root.controller ? root.controller.bufferedPosition : 0
            seeking: root.controller ? root.controller.seeking : false
            hovering: root.controller ? root.controller.hovering : false
            hoverPosition: root.controller ? root.controller.hoverPosition : -1
            localPlayback: root.controller ? root.controller.localPlayback : true
            strmOrRemote: root.controller ? root.controller.strmOrRemote : false
            cacheSpeed: root.controller ? root.controller.cacheSpeed : ""
            controls.playing: root.controller ? root.controller.playing : false
            controls.speed: root.controller ? root.controller.playbackSpeed : 1
            controls.hasNextEpisode: root.controller ? root.controller.hasNextEpisode : false
            controls.audioTrackCount: root.controller ? root.controller.audioTrackCount : 0
            controls.selectedSubtitleIndex: root.controller ? root.controller.selectedSubtitleIndex : -1
            controls.selectedAudioIndex: root.controller ? root.controller.selectedAudioIndex : -1
            controls.initialized: root.engine !== null && root.controller !== null
                                  && root.controller.initialized
            controls.fullscreen: root.controller ? root.controller.fullscreen : false
            controls.onFullscreenToggled: if (root._actions) root._actions.toggleFullscreen()
            controls.onPlayPauseRequested: if (root._actions) root._actions.togglePlayPause()
            controls.onNextEpisodeRequested: if (root._actions) root._actions.nextEpisode()
            controls.onSubtitleRequested: (anchor) => { if (root.presenter) root.presenter.showSubtitlePanel(anchor) }
            controls.onAudioRequested: (anchor) => { if (root.presenter) root.presenter.showAudioTrackPanel(anchor) }
            controls.onPlaylistRequested: if (root.presenter) root.presenter.showPlaylistPanel()
            controls.onSpeedRequested: (anchor) => { if (root.presenter) root.presenter.showPlaybackSpeedPanel(anchor) }
            controls.onSettingsRequested: (anchor) => { if (root.presenter) root.presenter.showSettingsPanel(anchor) }
            onSeekStarted: if (root.controller) root.controller.beginSeek()
            onPositionPreviewed: (p) => { if (root.controller) root.controller.previewPosition(p) }
            onSeekRequested: (p) => { if (root.controller) root.controller.seekTo(p) }
            onHovered: (p) => { if (root.controller) root.controller.hoverAt(p) }
            onHoverEnded: if (root.controller) root.controller.hoverAt(-1)
        }
    }

    // Play on another device, from the top bar's cast button.
    PlayerCastDialog {
        chooser: root.controller ? root.controller.castChooser : null
    }

    PlayerVolumeIndicator {
        objectName: "playerVolumeIndicator"
        anchors.centerIn: parent
        visible: root._holdVolumeIndicator || (root._volume !== null && root._volume.adjusting)
        volume: root._volume ? root._volume.volume : 1
        muted: root._volume ? root._volume.muted : false
    }

    PlayerSkipOverlay {
        objectName: "playerSkipOverlay"
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.rightMargin: root.mobile ? 16 : 24
        anchors.bottomMargin: root.mobile ? 120 : 140
        mobile: root.mobile
        introOffered: root._offerIntro || (root._skip !== null && root._skip.introVisible)
        creditsOffered: root._skip !== null && root._skip.creditsVisible
        onSkipIntroRequested: {
            root._offerIntro = false
            if (root._skip)
                root._skip.skipIntro()
        }
        onSkipCreditsRequested: if (root._skip) root._skip.skipCredits()
    }

    NextEpisodePrompt {
        id: nextPrompt
        objectName: "nextEpisodePrompt"
        visible: root._next !== null && root._next.promptVisible
        anchors.left: parent.left
        anchors.bottom: parent.bottom
        anchors.leftMargin: root.mobile ? 12 : 24
        anchors.bottomMargin: root.mobile ? 80 : 100
        mobile: root.mobile
        countdown: root._nextCountdown ? root._nextCountdown.value : 0
        episodeName: root.controller ? root.controller.nextEpisodeName : ""
        episodeNumber: root.controller && root.controller.nextEpisodeNumber >= 0
                       ? root.controller.nextEpisodeNumber : null
        onCancelRequested: if (root.controller) root.controller.cancelNextEpisode()
        onSkipRequested: if (root.controller) root.controller.playNextEpisode()
    }

    StillWatchingPrompt {
        id: watchingPrompt
        objectName: "stillWatchingPrompt"
        visible: root._watching !== null && root._watching.promptVisible
        anchors.centerIn: parent
        mobile: root.mobile
        countdown: root._watchingCountdown ? root._watchingCountdown.value : 0
        onContinueRequested: if (root.controller) root.controller.continueWatching()
        onStopRequested: if (root.controller) root.controller.stopWatching()
    }
}

import QtQuick
import QtQuick.Controls
import Zirv.Ui
import Zirv.Player

// The player screen: the layers the page controller chooses, stacked over
// the picture. Everything it shows comes from the controller; the controls,
// panels and prompts go into the slots below (controlsLayer, panelsLayer,
// promptsLayer), which see the page's controller as `page.controller`.
Rectangle {
    id: page
    objectName: "playerPage"
    color: PlayerOverlayLook.picture

    // The launch record, or the in-app request's map (PlayerPageRequest::toMap).
    property var record: ({})
    readonly property alias controller: controller
    readonly property bool tv: ResponsiveUtils.tvMode
    readonly property bool mobile: ResponsiveUtils.isMobile(width)
    // The root view pops the page (a player window then closes).
    signal closeRequested()

    // The page's play/pause (the automation channel calls it too).
    function togglePlayPause() {
        controller.togglePlayPause()
        return true
    }

    // Keys a focused control left: the shortcut layer has them (the page's
    // view model hands it the others before any control sees them).
    Keys.onPressed: (event) => {
        if (controller.keyPressed(event.key, event.modifiers, event.isAutoRepeat))
            event.accepted = true
    }
    Keys.onReleased: (event) => {
        if (controller.keyReleased(event.key, event.modifiers, event.isAutoRepeat))
            event.accepted = true
    }

    PlayerPageViewModel {
        id: controller
        objectName: "playerPageController"
        record: page.record || ({})
        onReleased: page.closeRequested()
        onCloseRequested: release()
    }

    // The picture, kept across layer changes so its render context stays.
    PlayerVideoLayerOverlay {
        id: videoLayer
        objectName: "playerVideoLayer"
        anchors.fill: parent
        visible: controller.layer === "player" || !controller.initialized
        engine: controller.engine
        fit: controller.videoFit
        subtitleVisible: controller.subtitleVisible
        subtitleText: controller.subtitleText
        subtitleFontSize: controller.subtitleFontSize
        subtitleColor: controller.subtitleColor
        subtitleBackground: controller.subtitleBackground
        subtitleLineHeight: controller.subtitleLineHeight
        subtitleTextStyle: controller.subtitleTextStyle
        subtitleStyleColor: controller.subtitleStyleColor
        subtitleLeftPadding: controller.subtitleLeftPadding
        subtitleRightPadding: controller.subtitleRightPadding
        subtitleBottomPadding: controller.subtitleBottomPadding
        onVideoOutputReady: controller.setVideoOutputReady()
        onFirstFrameDrawn: controller.firstFrameDrawn()
    }

    // Playback went to another device: black with a spinner until the page closes.
    Item {
        objectName: "playerRemoteOnly"
        anchors.fill: parent
        visible: controller.layer === "remoteOnly"
        Rectangle { anchors.fill: parent; color: PlayerOverlayLook.picture }
        CircularSpinner {
            anchors.centerIn: parent
            size: PlayerOverlayLook.spinnerSize
            stroke: PlayerOverlayLook.spinnerStroke
            color: Theme.accentColor
        }
    }

    PlayerBackdropOverlay {
        id: backdrop
        objectName: "playerLoadingBackdrop"
        anchors.fill: parent
        visible: controller.layer === "loading" || controller.layer === "error"
        source: visible ? controller.backdropUrl : ""
        decodeWidth: controller.backdropDecodeWidth(Screen.width, Screen.devicePixelRatio)
        look: controller.backdropLayer(imageStatus)
    }

    PlayerLoadingOverlay {
        objectName: "playerLoadingOverlay"
        anchors.fill: parent
        visible: controller.layer === "loading"
        showBufferingText: controller.showBufferingUI
        bufferingText: controller.bufferingText
        sizeScale: controller.overlayScale(page.tv)
    }

    PlayerErrorOverlay {
        objectName: "playerErrorOverlay"
        anchors.fill: parent
        visible: controller.layer === "error"
        icon: controller.errorIcon
        titleKey: controller.errorTitleKey
        errorText: controller.errorText
        showsRetry: controller.errorShowsRetry
        sizeScale: controller.overlayScale(page.tv)
        onBack: controller.release()
        onRetry: controller.retry()
    }

    // The player interface: shown once the page is initialised with a known item.
    Item {
        id: playerInterface
        objectName: "playerInterface"
        anchors.fill: parent
        visible: controller.layer === "player"
        // The subtitle view follows every change of the interface's layout.
        onWidthChanged: controller.layoutPassed(height)
        onHeightChanged: controller.layoutPassed(height)
        onVisibleChanged: if (visible) controller.layoutPassed(height)

        // Shown while the picture plays (what the tour and tests wait for).
        Item {
            objectName: "playerPagePlaying"
            visible: controller.playing
            width: 1
            height: 1
        }

        PlayerBufferingOverlay {
            anchors.fill: parent
            visible: controller.showBufferingUI
            bufferingText: controller.bufferingText
            sizeScale: controller.overlayScale(page.tv)
        }

        PlayerCenterPlayOverlay {
            objectName: "playerCenterPlay"
            anchors.centerIn: parent
            visible: !controller.playing && !controller.showBufferingUI
            diameter: controller.centerPlayDiameter(page.width, page.mobile, page.tv)
            iconSize: controller.centerPlayIconSize(page.width, page.mobile, page.tv)
            onTapped: controller.togglePlayPause()
        }

        // Slot: the controls, top bar and seek bar.
        Item {
            id: controlsLayer
            objectName: "controlsLayer"
            anchors.fill: parent
        }
        // Slot: the prompts (next episode, still watching, skip).
        Item {
            id: promptsLayer
            objectName: "promptsLayer"
            anchors.fill: parent
        }
    }

    // Slot: side panels and drawers, over everything but the error.
    Item {
        id: panelsLayer
        objectName: "panelsLayer"
        anchors.fill: parent
    }

    // The player's panels (side panel, drawer, popups, the screenshot popup).
    PlayerPanelsLayer {
        id: panels
        parent: panelsLayer
        anchors.fill: parent
        session: controller
    }

    // The player's controls over the video, fed by the page's controller.
    PlayerControlsSlot {
        id: controls
        objectName: "playerControlsSlot"
        parent: controlsLayer
        anchors.fill: parent
        controller: controller
        engine: videoLayer.attached ? controller.engine : null
        presenter: panels.presenter
        panels: panels
    }
}

import QtQuick
import Zirv.Player
import QtQuick.Layouts
import Zirv.Ui

// The row of buttons under the progress bar, from plain values; every press
// only emits the matching signal (a panel's signal carries the pressed
// button, or on the phone the more-options button, to anchor the panel).
// Desktop: icon buttons with tooltips; phone: the side buttons collapse into
// a menu; TV: focusable buttons, play/pause focused first; Left and Right
// stay in the row (at its ends they do nothing), Up and Down leave it.
TvFocusGroup {
    id: root
    heldArrows: Qt.Horizontal

    property bool mobile: false
    property alias playing: controlsModel.playing
    property alias speed: controlsModel.speed
    property alias hasNextEpisode: controlsModel.hasNextEpisode
    property alias audioTrackCount: controlsModel.audioTrackCount
    property alias selectedSubtitleIndex: controlsModel.selectedSubtitleIndex
    property alias selectedAudioIndex: controlsModel.selectedAudioIndex
    property alias commentsOn: controlsModel.commentsOn
    property alias commentsAvailable: controlsModel.commentsAvailable
    property alias fullscreen: controlsModel.fullscreen
    property alias initialized: controlsModel.initialized
    readonly property bool tvMode: ResponsiveUtils.tvMode
    readonly property real scale_: ResponsiveUtils.tvScale
    // The page moves the focus to it.
    readonly property Item playPauseButton: _playButton

    // Gives the play/pause button the TV focus (its highlight shows).
    function focusPlayPause() {
        if (root._playButton)
            root._playButton.focusPoint.forceActiveFocus()
    }

    signal playPauseRequested()
    signal nextEpisodeRequested()
    signal commentsToggled()
    signal commentSettingsRequested()
    signal subtitleRequested(Item anchor)
    signal audioRequested(Item anchor)
    signal playlistRequested()
    signal speedRequested(Item anchor)
    signal settingsRequested(Item anchor)
    signal fullscreenToggled()

    implicitHeight: tvMode ? 60 : 56

    PlaybackControlsModel {
        id: controlsModel
        mobile: root.mobile
        tv: root.tvMode
    }

    // Runs `work` once the next frame has been drawn.
    function afterNextFrame(work) {
        const w = root.Window.window
        if (!w) {
            work()
            return
        }
        const once = function () {
            w.frameSwapped.disconnect(once)
            work()
        }
        w.frameSwapped.connect(once)
        w.update()
    }

    function run(id, anchor) {
        switch (id) {
        case "playPause": root.playPauseRequested(); break
        case "next": root.nextEpisodeRequested(); break
        case "comments": root.commentsToggled(); break
        case "commentSettings": root.commentSettingsRequested(); break
        case "subtitle": root.subtitleRequested(anchor); break
        case "audio": root.audioRequested(anchor); break
        case "playlist": root.playlistRequested(); break
        case "speed": root.speedRequested(anchor); break
        case "settings": root.settingsRequested(anchor); break
        case "fullscreen": root.fullscreenToggled(); break
        case "more": root.openMenu(anchor); break
        }
    }

    // The phone's more-options menu above its button; a row closes the menu
    // first and runs one frame later.
    function openMenu(anchor) {
        const w = anchor.Window.window
        const origin = anchor.mapToItem(null, 0, 0)
        // The row is the menu's context: a button may be rebuilt meanwhile.
        return ZirvPopup.showAbove(origin, Qt.size(anchor.width, anchor.height), menuContent,
                                   root, Qt.size(w ? w.width : 0, w ? w.height : 0),
                                   { objectName: "playerMoreMenu",
                                     properties: { anchorButton: anchor } })
    }

    Component {
        id: menuContent
        Column {
            id: menu
            property Item anchorButton
            width: parent ? parent.width : implicitWidth
            Repeater {
                model: controlsModel.menuRows
                ZirvPopupMenuItem {
                    required property var modelData
                    objectName: "playerMenu_" + modelData.id
                    // Its own width until the surface has one: a column skips
                    // a row of no width, and the surface is as wide as the
                    // widest row.
                    width: menu.width > 0 ? menu.width : implicitWidth
                    enabled: modelData.enabled
                    label: modelData.text !== "" ? qsTrId(modelData.labelKey) + " " + modelData.text
                                                 : qsTrId(modelData.labelKey)
                    trailing: Component {
                        PlayerIcon {
                            name: modelData.icon
                            size: modelData.iconSize
                            color: PlayerControlRules.tint(modelData.tint, Theme.accentColor,
                                                           Theme.darkTextSecondary, false, false)
                        }
                    }
                    action: function () {
                        // The menu and its context go with the close.
                        const id = modelData.id
                        const anchor = menu.anchorButton
                        const controls = root
                        ZirvPopup.close(menu)
                        controls.afterNextFrame(function () { controls.run(id, anchor || controls) })
                    }
                }
            }
        }
    }

    property Item _playButton: null

    // The left group, the flexible space, the right group; gaps are each
    // button's right margin (a spacer of its width after it).
    Component {
        id: slotComponent
        Row {
            id: group
            property var ids: []
            height: root.height
            spacing: 0
            Repeater {
                model: group.ids
                delegate: Item {
                    id: slot
                    required property string modelData
                    // This button's looks, followed without rebuilding it.
                    readonly property var button: controlsModel.byId[modelData]
                                                  || ({ id: modelData, enabled: false, icon: "",
                                                        iconSize: 0, tint: "dim", text: "",
                                                        weight: 400, tooltipKey: "", gapAfter: 0 })
                    // The gap after it is part of its slot.
                    width: (holder.item ? holder.item.width : 0) + (button.gapAfter || 0)
                    height: group.height

                    Loader {
                        id: holder
                        anchors.verticalCenter: parent.verticalCenter
                        sourceComponent: slot.modelData === "playPause" ? playComponent
                                                                        : buttonComponent
                    }
                    Component {
                        id: buttonComponent
                        PlayerControlButton {
                            objectName: "playerControl_" + slot.modelData
                            enabled: slot.button.enabled
                            icon: slot.button.icon
                            iconSize: slot.button.iconSize
                            tint: slot.button.tint
                            text: slot.button.text
                            weight: slot.button.weight
                            tooltip: slot.button.tooltipKey ? qsTrId(slot.button.tooltipKey) : ""
                            borderRadius: slot.button.id === "speed" && root.tvMode ? 8 : 24
                            padding: slot.button.id === "speed" ? 4 * root.scale_
                                                                   : 8 * root.scale_
                            onActivated: (anchor) => root.run(slot.modelData, anchor)
                        }
                    }
                    Component {
                        id: playComponent
                        // Play/pause: a white disc at 15 % around the icon.
                        TvFocusableButton {
                            id: playButton
                            objectName: "playerControl_playPause"
                            borderRadius: 28
                            minWidth: root.tvMode ? 56 : 52
                            minHeight: minWidth
                            autofocus: true
                            onTap: root.playPauseRequested()
                            Component.onCompleted: root._playButton = playButton
    
                            Rectangle {
                                width: root.tvMode ? 56 : 52
                                height: width
                                radius: width / 2
                                color: PlayerControlRules.playDisc
                                PlayerIcon {
                                    anchors.centerIn: parent
                                    name: controlsModel.playing ? "pause" : "play"
                                    size: root.tvMode ? 36 : 32
                                    color: playButton.focused && root.tvMode
                                           ? PlayerControlRules.focusedContent : PlayerControlRules.white
                                }
                                HoverHandler {
                                    enabled: !root.tvMode
                                    cursorShape: Qt.PointingHandCursor
                                }
                            }
                        }
                    }
                }
            }
        }
    }

    Loader {
        id: leftGroup
        objectName: "playerControlsLeft"
        anchors.left: parent.left
        anchors.verticalCenter: parent.verticalCenter
        sourceComponent: slotComponent
        onLoaded: item.ids = Qt.binding(function () { return controlsModel.leftIds })
    }
    Loader {
        id: rightGroup
        objectName: "playerControlsRight"
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        sourceComponent: slotComponent
        onLoaded: item.ids = Qt.binding(function () { return controlsModel.rightIds })
    }
}

import QtQuick
import Zirv.Ui
import Zirv.Player

// The TV drawer: up to 45 % of the screen high, on an opaque surface (the
// video never shows through the lists), a tab strip (playlist, subtitle,
// audio, speed, settings), a close button and the open tab's content,
// cross-faded in 150 ms. The open tab's button takes the focus a frame
// after the drawer opens or its tab changes; the arrows move in reading
// order and stop at the drawer's edges.
FocusScope {
    id: drawer

    property var controller: null
    property var presenter: null
    property real maxHeight: 400
    property real scale_: 1.25
    readonly property int openTab: controller ? controller.openTabIndex : -1
    readonly property var tabs: [qsTrId("playerPlaylist"), qsTrId("playerSubtitle"),
                                 qsTrId("playerAudioTrack"), qsTrId("playerPlaybackSpeed"),
                                 qsTrId("playerPlaybackSettings")]

    height: Math.min(maxHeight, body.implicitHeight + strip.height + 48 * scale_)

    function focusStrip() {
        const tab = drawer.openTab >= 0 ? tabButtons.itemAt(drawer.openTab) : null
        if (drawer.visible && tab && !strip.activeFocus)
            tab.focusPoint.forceActiveFocus()
    }
    onOpenTabChanged: Qt.callLater(focusStrip)
    onVisibleChanged: if (visible) Qt.callLater(focusStrip)

    Rectangle {
        objectName: "drawerBackground"
        anchors.fill: parent
        color: PanelStyle.panelColours(Theme.themeName).surface
    }

    TvFocusGroup {
        anchors.fill: parent
        policy: TvFocusGroup.ReadingOrder
        heldArrows: Qt.Horizontal | Qt.Vertical

        FocusScope {
            id: strip
            objectName: "drawerTabStrip"
            x: 24 * drawer.scale_
            y: 16 * drawer.scale_
            width: tabRow.width
            height: 40 * drawer.scale_
            focus: true

            Row {
                id: tabRow
                height: parent.height
                spacing: 8 * drawer.scale_
                Repeater {
                    id: tabButtons
                    model: drawer.tabs
                    TvFocusableButton {
                        id: tabButton
                        required property string modelData
                        required property int index
                        objectName: "drawerTab_" + index
                        borderRadius: 16
                        padding: 8
                        onTap: drawer.presenter && [drawer.presenter.showPlaylistPanel,
                                                     drawer.presenter.showSubtitlePanel,
                                                     drawer.presenter.showAudioTrackPanel,
                                                     drawer.presenter.showPlaybackSpeedPanel,
                                                     drawer.presenter.showSettingsPanel][index]()
                        Text {
                            text: modelData
                            font.pixelSize: 15 * drawer.scale_
                            font.weight: index === drawer.openTab ? Font.DemiBold : Font.Normal
                            color: tabButton.focused ? PanelStyle.focusedText
                                 : index === drawer.openTab ? PanelStyle.selectedRow
                                 : Theme.darkTextSecondary
                        }
                    }
                }
            }
        }

        TvFocusableButton {
            id: closeButton
            objectName: "drawerClose"
            anchors.right: parent.right
            anchors.rightMargin: 24 * drawer.scale_
            y: 16 * drawer.scale_
            borderRadius: 16
            minWidth: 32
            minHeight: 32
            padding: 4
            onTap: drawer.presenter.closeDrawer()
            // Dark on the light focus highlight, or it vanishes into it.
            AppIcon {
                objectName: "drawerCloseIcon"
                name: "close"
                size: 22 * drawer.scale_
                color: closeButton.focused ? PanelStyle.focusedText : Theme.darkTextSecondary
            }
        }

        Item {
            id: body
            objectName: "drawerContent"
            anchors.top: strip.bottom
            anchors.topMargin: 16 * drawer.scale_
            x: 24 * drawer.scale_
            width: parent.width - 48 * drawer.scale_
            implicitHeight: loader.item ? loader.item.implicitHeight || loader.item.height : 0
            height: drawer.height - y - 16 * drawer.scale_
            clip: true

            Loader {
                id: loader
                width: parent.width
                sourceComponent: [playlistTab, subtitleTab, audioTab, speedTab, settingsTab][drawer.openTab] || null
                opacity: 0
                onLoaded: fade.restart()
                NumberAnimation { id: fade; target: loader; property: "opacity"; from: 0; to: 1; duration: 150 }
            }
        }
    }

    Component { id: playlistTab; PlayerPlaylistDrawerContent { presenter: drawer.presenter } }
    Component { id: subtitleTab; SubtitleBubbleContent { presenter: drawer.presenter; inDrawer: true } }
    Component { id: audioTab; AudioTrackBubbleContent { presenter: drawer.presenter } }
    Component { id: speedTab; PlaybackSpeedList { presenter: drawer.presenter; closeOnSelect: false } }
    Component { id: settingsTab; PlayerSettingsPanelContent { presenter: drawer.presenter } }
}

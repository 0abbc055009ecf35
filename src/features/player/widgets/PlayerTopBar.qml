import QtQuick
import Zirv.Player
import QtQuick.Layouts
import Zirv.Ui

// The strip at the top of the player: back, the title (a logo when the
// setting is on and the item has one), the volume slider (hidden while
// muted), mute, screenshot, playback information and play on another
// device. In a player window the title also moves the window.
Item {
    id: root

    property var item: ({})
    property bool showLogoAsTitle: false
    property var logoAddress: null
    property real volume: 1
    property bool muted: false
    property bool playerWindow: false
    readonly property bool tvMode: ResponsiveUtils.tvMode
    readonly property real s: ResponsiveUtils.tvScale
    readonly property alias title: logoTitle

    signal backRequested()
    signal volumeRequested(real volume)
    signal muteToggled()
    signal screenshotRequested()
    signal infoRequested()
    signal castRequested()

    implicitHeight: row.implicitHeight + 16 * s

    RowLayout {
        id: row
        anchors.fill: parent
        anchors.leftMargin: 16 * root.s
        anchors.rightMargin: 16 * root.s
        anchors.topMargin: 8 * root.s
        anchors.bottomMargin: 8 * root.s
        spacing: 0

        PlayerControlButton {
            objectName: "playerBack"
            icon: "back"
            iconSize: 24 * root.s
            tint: "white"
            tooltip: qsTrId("shortcutSpecialBack")
            onActivated: root.backRequested()
        }
        PlayerLogoTitle {
            id: logoTitle
            objectName: "playerTopBarTitle"
            Layout.fillWidth: true
            Layout.leftMargin: 8 * root.s
            Layout.rightMargin: 8 * root.s
            item: root.showLogoAsTitle ? root.item : ({ Name: root.item ? root.item.Name : "",
                                                         SeriesName: root.item ? root.item.SeriesName : "" })
            logoAddress: root.logoAddress

            MouseArea {
                anchors.fill: parent
                enabled: root.playerWindow
                onPressed: {
                    const w = root.Window.window
                    if (w)
                        w.startSystemMove()
                }
            }
        }
        VolumeSliderBar {
            objectName: "playerVolumeSlider"
            visible: !root.muted
            Layout.preferredWidth: root.tvMode ? 90 * root.s : 110
            Layout.rightMargin: 8 * root.s
            volume: root.volume
            onVolumeRequested: (v) => root.volumeRequested(v)
        }
        PlayerControlButton {
            objectName: "playerMute"
            icon: PlayerControlRules.volumeIcon(root.volume, root.muted)
            iconSize: 24
            tint: "white"
            tooltip: root.muted ? qsTrId("playerUnmute") : qsTrId("playerMute")
            onActivated: root.muteToggled()
        }
        PlayerControlButton {
            objectName: "playerScreenshot"
            Layout.leftMargin: 12 * root.s
            icon: "camera"
            iconSize: 24 * root.s
            tint: "white"
            tooltip: qsTrId("metadataImageTabScreenshot")
            onActivated: root.screenshotRequested()
        }
        PlayerControlButton {
            objectName: "playerInfo"
            Layout.leftMargin: 12 * root.s
            icon: "info"
            iconSize: 24 * root.s
            tint: "white"
            tooltip: qsTrId("playerPlaybackInfo")
            onActivated: root.infoRequested()
        }
        PlayerControlButton {
            objectName: "playerCast"
            Layout.leftMargin: 12 * root.s
            icon: "cast"
            iconSize: 24 * root.s
            tint: "white"
            tooltip: qsTrId("resumeCast")
            onActivated: root.castRequested()
        }
    }
}

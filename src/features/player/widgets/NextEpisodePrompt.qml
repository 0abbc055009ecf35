import QtQuick
import Zirv.Player
import QtQuick.Layouts
import Zirv.Ui

// The next episode's card near the end of an episode: the header with the
// episode number, its name when it has one, the countdown bar emptying over
// the page's animation, and Cancel and "Skip to Next" (focused first).
Rectangle {
    id: root

    property real countdown: 0
    property string episodeName
    property var episodeNumber: null
    property bool mobile: ResponsiveUtils.isMobile(parent ? parent.width : 1280)

    signal cancelRequested()
    signal skipRequested()

    width: mobile ? 280 : 320
    implicitHeight: column.implicitHeight + 32
    height: implicitHeight
    radius: 12
    color: PlayerControlRules.promptCard
    border.width: 1
    border.color: PlayerControlRules.brand

    ColumnLayout {
        id: column
        anchors.fill: parent
        anchors.margins: 16
        spacing: 10

        RowLayout {
            Layout.fillWidth: true
            spacing: 8
            PlayerIcon { name: "skipNext"; size: 20; color: PlayerControlRules.brand }
            Text {
                Layout.fillWidth: true
                text: qsTrId("playerPlayingNext")
                color: PlayerControlRules.white
                font.family: Theme.font.family
                font.pixelSize: root.mobile ? 14 : 15
                font.weight: 500
                elide: Text.ElideRight
            }
            Rectangle {
                visible: root.episodeNumber !== null && root.episodeNumber !== undefined
                implicitWidth: tag.implicitWidth + 12
                implicitHeight: tag.implicitHeight + 4
                radius: 4
                color: Qt.alpha(Theme.accentColor, 0.15)
                Text {
                    id: tag
                    anchors.centerIn: parent
                    text: L10n.fill(qsTrId("playerEpisodeN"), [root.episodeNumber])
                    color: PlayerControlRules.brand
                    font.family: Theme.font.family
                    font.pixelSize: 12
                }
            }
        }
        Text {
            objectName: "nextEpisodeName"
            visible: root.episodeName !== ""
            Layout.fillWidth: true
            text: root.episodeName
            color: PlayerControlRules.dim
            font.family: Theme.font.family
            font.pixelSize: 13
            elide: Text.ElideRight
            maximumLineCount: 1
        }
        PlayerCountdownBar {
            Layout.fillWidth: true
            fill: PlayerControlRules.countdownFill(root.countdown)
            fillColor: Theme.accentColor
        }
        RowLayout {
            Layout.alignment: Qt.AlignRight
            spacing: 8
            PlayerPromptButton {
                objectName: "nextEpisodeCancel"
                text: qsTrId("commonCancel")
                mobile: root.mobile
                onTap: root.cancelRequested()
            }
            PlayerPromptButton {
                id: skip
                objectName: "nextEpisodeSkip"
                text: qsTrId("playerJumpNext")
                mobile: root.mobile
                weight: 500
                focusWhenShown: true
                onTap: root.skipRequested()
            }
        }
    }
}

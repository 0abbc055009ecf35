import QtQuick
import Zirv.Player
import QtQuick.Layouts
import Zirv.Ui

// "Are you still watching?": the question, the countdown of the grace
// period, and Stop and Continue (focused first).
Rectangle {
    id: root

    property real countdown: 0
    property bool mobile: ResponsiveUtils.isMobile(parent ? parent.width : 1280)

    signal continueRequested()
    signal stopRequested()

    width: mobile ? 300 : 360
    implicitHeight: column.implicitHeight + 40
    height: implicitHeight
    radius: 12
    color: PlayerControlRules.promptCard
    border.width: 1
    border.color: PlayerControlRules.orange

    ColumnLayout {
        id: column
        anchors.fill: parent
        anchors.margins: 20
        spacing: 12

        RowLayout {
            spacing: 10
            PlayerIcon { name: "night"; size: 24; color: PlayerControlRules.orange }
            Text {
                Layout.fillWidth: true
                text: qsTrId("playerStillWatchingTitle")
                color: PlayerControlRules.white
                font.family: Theme.font.family
                font.pixelSize: root.mobile ? 15 : 17
                font.weight: 600
                wrapMode: Text.Wrap
            }
        }
        Text {
            Layout.fillWidth: true
            text: qsTrId("playerStillWatchingDesc")
            color: PlayerControlRules.dim
            font.family: Theme.font.family
            font.pixelSize: 13
            wrapMode: Text.Wrap
        }
        PlayerCountdownBar {
            Layout.fillWidth: true
            fill: PlayerControlRules.countdownFill(root.countdown)
            fillColor: PlayerControlRules.orange
        }
        RowLayout {
            Layout.alignment: Qt.AlignRight
            spacing: 8
            PlayerPromptButton {
                objectName: "stillWatchingStop"
                text: qsTrId("playerStillWatchingStop")
                mobile: root.mobile
                onTap: root.stopRequested()
            }
            PlayerPromptButton {
                objectName: "stillWatchingContinue"
                text: qsTrId("playerStillWatchingContinue")
                mobile: root.mobile
                weight: 500
                focusWhenShown: true
                onTap: root.continueRequested()
            }
        }
    }
}

import QtQuick
import Zirv.Player
import Zirv.Ui

// The box in the middle of the video while the volume changes: the icon
// (off while muted, the value still shown), the percentage and a bar full
// from 100 % on.
Rectangle {
    id: root

    property real volume: 1
    property bool muted: false
    property string iconName: PlayerControlRules.volumeIcon(volume, muted)
    property color iconColor: PlayerControlRules.white
    property string text: PlayerControlRules.percentText(volume)
    property real fill: PlayerControlRules.indicatorFill(volume)

    implicitWidth: column.implicitWidth + 48
    implicitHeight: column.implicitHeight + 32
    radius: 8
    color: PlayerControlRules.indicatorBox

    Column {
        id: column
        anchors.centerIn: parent
        spacing: 8

        PlayerIcon {
            objectName: "indicatorIcon"
            anchors.horizontalCenter: parent.horizontalCenter
            name: root.iconName
            size: 32
            color: root.iconColor
        }
        Text {
            objectName: "indicatorText"
            anchors.horizontalCenter: parent.horizontalCenter
            text: root.text
            color: PlayerControlRules.white
            font.family: Theme.font.family
            font.pixelSize: 16
            font.weight: 500
        }
        Rectangle {
            width: 100
            height: 4
            radius: 2
            color: PlayerControlRules.indicatorTrack
            Rectangle {
                objectName: "indicatorFill"
                width: parent.width * root.fill
                height: parent.height
                radius: 2
                color: Theme.accentColor
            }
        }
    }
}

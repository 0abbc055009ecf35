import QtQuick
import Zirv.Ui
import Zirv.Player

// The big play button while paused: a light circle with a play icon at 60 %
// of its diameter.
Rectangle {
    id: root

    property real diameter: 80
    property real iconSize: diameter * 0.6
    signal tapped()

    width: diameter
    height: diameter
    radius: diameter / 2
    color: PlayerOverlayLook.playButtonFill

    AppIcon {
        objectName: "playerCenterPlayIcon"
        anchors.centerIn: parent
        name: "play"
        size: root.iconSize
        color: PlayerOverlayLook.content
    }
    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: root.tapped()
    }
}

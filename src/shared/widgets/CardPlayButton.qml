import QtQuick
import Zirv.Ui

// The large play button in the middle of a hovered card: an accent circle of
// 48 px growing to 56 px (with a glow) under the pointer, a white play icon
// of 28 px (32 px). A tap runs `playAction`.
Item {
    id: root

    property var playAction: null
    readonly property bool hovered: mouse.containsMouse

    implicitWidth: 56
    implicitHeight: 56

    SoftShadow {
        anchors.fill: circle
        visible: root.hovered
        radius: circle.radius
        blur: 12
        spread: 2
        color: Qt.rgba(Theme.accentColor.r, Theme.accentColor.g, Theme.accentColor.b, 0.4)
    }
    Rectangle {
        id: circle
        objectName: "cardPlayButton"
        anchors.centerIn: parent
        width: root.hovered ? 56 : 48
        height: width
        radius: width / 2
        color: Theme.accentColor
        Behavior on width {
            NumberAnimation { duration: 150 }
        }
        AppIcon {
            anchors.centerIn: parent
            name: "play"
            size: root.hovered ? 32 : 28
            color: MediaPalette.white
            Behavior on size {
                NumberAnimation { duration: 150 }
            }
        }
        MouseArea {
            id: mouse
            anchors.fill: parent
            hoverEnabled: true
            cursorShape: Qt.PointingHandCursor
            onClicked: if (typeof root.playAction === "function") root.playAction()
        }
    }
}

import QtQuick
import QtQuick.Window
import Zirv.Ui
import Zirv.Home

// Stands in for the home cards of the item-actions issue: the picture and the
// name, at the card's width, with its tap and play actions.
Item {
    id: root
    property var entry
    property string imageUrl
    property real cardWidth: 150
    // Width over height of the picture.
    property real aspect: 2 / 3
    property bool canPlay: true
    signal tapped()
    signal played()
    width: cardWidth + 12
    implicitHeight: picture.height + 6 + label.height

    AppNetworkImage {
        id: picture
        x: 6
        width: root.cardWidth
        height: Math.round(root.cardWidth / root.aspect)
        imageUrl: root.imageUrl
        memCacheWidth: Math.ceil(width * Screen.devicePixelRatio)
    }
    Rectangle {
        anchors.fill: picture
        color: "transparent"
        radius: 4
        border.width: area.containsMouse ? 2 : 0
        border.color: Theme.accentColor
    }
    Text {
        id: label
        anchors.top: picture.bottom
        anchors.topMargin: 6
        x: 6
        width: root.cardWidth
        text: HomeCards.name(root.entry)
        elide: Text.ElideRight
        color: Theme.current.textPrimary
        font.family: Theme.font.family
        font.pixelSize: Math.round(13 * Theme.textScale)
    }
    MouseArea {
        id: area
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: root.tapped()
    }
    Rectangle {
        visible: root.canPlay && area.containsMouse
        anchors.left: picture.left
        anchors.bottom: picture.bottom
        anchors.margins: 8
        width: 32 * ResponsiveUtils.tvScale
        height: width
        radius: width / 2
        color: Theme.accentColor
        AppIcon {
            anchors.centerIn: parent
            name: "play"
            size: parent.width * 0.6
            color: Theme.current.onPrimary
        }
        MouseArea {
            objectName: "playButton"
            anchors.fill: parent
            onClicked: root.played()
        }
    }
}

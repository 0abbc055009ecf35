import QtQuick
import Zirv.Ui
import Zirv.Player

// A plain episode card of the playlist (a stand-in for the shared episode
// card): a picture area with the episode's label and its name, marked when
// it is the playing one.
Item {
    id: root

    property var episode: ({})
    property real cardWidth: 240
    property real imageHeight: cardWidth * 9 / 16
    property real scale_: 1
    signal picked()

    width: cardWidth
    height: imageHeight + 64 * scale_

    Rectangle {
        id: picture
        width: parent.width
        height: root.imageHeight
        radius: 6
        color: Theme.darkElevatedSurface
        border.width: root.episode.current ? 2 : 0
        border.color: PanelStyle.selectedRow
        Text {
            anchors.centerIn: parent
            text: root.episode.label || ""
            font.pixelSize: 22 * root.scale_
            font.weight: Font.DemiBold
            color: Theme.darkTextSecondary
        }
    }
    Text {
        anchors.top: picture.bottom
        anchors.topMargin: 8 * root.scale_
        width: parent.width
        text: root.episode.name || ""
        elide: Text.ElideRight
        maximumLineCount: 2
        wrapMode: Text.Wrap
        font.pixelSize: 13 * root.scale_
        color: root.episode.current ? PanelStyle.selectedRow : Theme.darkTextSecondary
    }
    TvFocusHighlight {
        anchors.fill: parent
        borderRadius: 6
        onPressed: root.picked()
    }
    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: root.picked()
    }
}

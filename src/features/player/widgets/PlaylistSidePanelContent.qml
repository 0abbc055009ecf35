import QtQuick
import Zirv.Ui
import Zirv.Player

// The playlist in the side panel: one row per episode, the playing one
// scrolled to 100 px below the list's top when the panel opens.
ListView {
    id: list
    objectName: "playlistSidePanel"

    property var presenter: null
    readonly property var rows: presenter ? presenter.playlistRows : []

    clip: true
    spacing: 8
    leftMargin: 16
    rightMargin: 16
    model: rows
    delegate: Item {
        id: row
        required property var modelData
        required property int index
        objectName: "playlistRow_" + index
        width: list.width - 32
        height: 72

        Rectangle {
            anchors.fill: parent
            radius: 6
            color: row.modelData.current ? Theme.selectedTabBackground : "transparent"
        }
        PlaylistCard {
            id: thumb
            x: 8
            y: 8
            cardWidth: 100
            imageHeight: 56
            height: 56
            episode: ({ label: row.modelData.label, current: row.modelData.current })
            onPicked: list.presenter.choosePlaylistEpisode(row.index)
        }
        Text {
            anchors.left: thumb.right
            anchors.leftMargin: 12
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            text: row.modelData.name
            elide: Text.ElideRight
            color: row.modelData.current ? PanelStyle.selectedRow : Theme.darkTextSecondary
        }
        MouseArea {
            anchors.fill: parent
            cursorShape: Qt.PointingHandCursor
            onClicked: list.presenter.choosePlaylistEpisode(row.index)
        }
    }

    function scrollToCurrent() {
        const current = list.presenter ? list.presenter.playlistCurrentIndex : -1
        if (current < 0 || list.count === 0)
            return
        const item = list.itemAtIndex(current)
        if (!item)
            return
        const rowTop = item.mapToItem(list, 0, 0).y
        list.contentY = PanelStyle.scrollToCurrentOffset(list.contentY, rowTop, 0,
                                                         Math.max(0, list.contentHeight - list.height))
    }
    Component.onCompleted: Qt.callLater(scrollToCurrent)
}

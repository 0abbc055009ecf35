import QtQuick
import Zirv.Ui
import Zirv.Detail

// The mobile action buttons: the play button (36 high with an 18-px icon on
// phone widths, else 38 with 20), the favourite, played and more buttons (40
// with 20 on phone widths, else 44 with 22), then the version selector, or
// the server row; below them the subtitle selector and the external-player chips.
Column {
    id: root
    objectName: "detailActionButtons"

    property DetailPageViewModel page
    property bool narrow: false

    Row {
        spacing: 4
        DetailPlayButton {
            TvFocusOrder.order: 1
            anchors.verticalCenter: parent.verticalCenter
            size: root.narrow ? 36 : 38
            iconSize: root.narrow ? 18 : 20
            label: root.page ? qsTrId(root.page.playTextId) : ""
            busy: root.page && root.page.isPlayBusy
            onClicked: root.page.play()
        }
        Item {
            width: 4
            height: 1
        }
        DetailItemButtons {
            anchors.verticalCenter: parent.verticalCenter
            page: root.page
            size: root.narrow ? 40 : 44
            iconSize: root.narrow ? 20 : 22
            spacing: 4
        }
        MediaSourceSelector {
            objectName: "detailVersionSelector"
            anchors.verticalCenter: parent.verticalCenter
            visible: root.page && root.page.showVersionSelector
            compact: root.narrow
            // Sized to its content, shrinking to the room left in the row.
            maxWidth: Math.max(0, root.width - x)
            mediaSources: root.page ? root.page.mediaSources : undefined
            selectedSource: root.page ? root.page.selectedSource : undefined
            selectedId: root.page ? root.page.selectedMediaSourceId : ""
            onSelected: (id) => root.page.chooseMediaSource(id)
        }
        Item {
            visible: server.visible
            width: 4
            height: 1
        }
        DetailServerRow {
            id: server
            anchors.verticalCenter: parent.verticalCenter
            visible: root.page && root.page.showServerRow
            serverName: root.page ? root.page.serverName : ""
        }
    }
    Item {
        visible: subtitles.visible
        width: 1
        height: 8
    }
    SubtitleSelector {
        id: subtitles
        objectName: "detailSubtitleSelector"
        visible: root.page && root.page.showSubtitleSelector
        compact: root.narrow
        streams: root.page ? root.page.subtitleStreams : undefined
        selectedIndex: root.page ? root.page.selectedSubtitleIndex : -1
        onSelected: (index) => root.page.chooseSubtitle(index)
    }
    ExternalPlayerChips {
        width: root.width
        launch: (player) => root.page.playExternal(player.id)
    }
}

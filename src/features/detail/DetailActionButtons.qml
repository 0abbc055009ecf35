import QtQuick
import Zirv.Detail

// The mobile action buttons: the play button (36 high with an 18-px icon on
// phone widths, else 38 with 20), the favourite, played and more buttons
// (stand-ins), then the version selector, or the server row; below them the
// subtitle selector and the external-player chips (a stand-in).
Column {
    id: root
    objectName: "detailActionButtons"

    property DetailPageViewModel page
    property bool narrow: false

    Row {
        spacing: 4
        DetailPlayButton {
            anchors.verticalCenter: parent.verticalCenter
            size: root.narrow ? 36 : 38
            iconSize: root.narrow ? 18 : 20
            label: root.page ? qsTrId(root.page.playTextId) : ""
            busy: root.page && root.page.isPlayBusy
            onClicked: root.page.play()
        }
        DetailSectionStandIn {
            section: "MediaFavoriteButton"
            inputs: ({item: root.page ? root.page.shownItem : undefined})
        }
        DetailSectionStandIn {
            section: "MediaPlayedButton"
            inputs: ({item: root.page ? root.page.shownItem : undefined})
        }
        DetailSectionStandIn {
            section: "MediaMoreButton"
            inputs: ({item: root.page ? root.page.shownItem : undefined})
        }
        MediaSourceSelector {
            objectName: "detailVersionSelector"
            anchors.verticalCenter: parent.verticalCenter
            visible: root.page && root.page.showVersionSelector
            compact: root.narrow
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
    DetailSectionStandIn {
        section: "ExternalPlayerChips"
        inputs: ({item: root.page ? root.page.shownItem : undefined})
    }
}

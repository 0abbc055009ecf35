import QtQuick
import Zirv.Detail

// The desktop action row: the play button (38 high, a 20-px icon) with the
// label from the item's progress, then the favourite, played and more buttons
// and, below the row, the external-player chips (stand-ins still to come).
Column {
    id: root
    objectName: "detailActionRow"

    property DetailPageViewModel page

    Row {
        spacing: 8
        DetailPlayButton {
            size: 38
            iconSize: 20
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
    }
    DetailSectionStandIn {
        section: "ExternalPlayerChips"
        inputs: ({item: root.page ? root.page.shownItem : undefined})
    }
}

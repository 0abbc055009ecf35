import QtQuick
import Zirv.Ui
import Zirv.Detail

// The desktop action row: the play button (38 high, a 20-px icon) with the
// label from the item's progress, then the favourite, played and more buttons
// (44 with 22-px icons), 8 apart, and below the row the external-player chips.
Column {
    id: root
    objectName: "detailActionRow"

    property DetailPageViewModel page

    Row {
        spacing: 8
        DetailPlayButton {
            TvFocusOrder.order: 1
            anchors.verticalCenter: parent.verticalCenter
            size: 38
            iconSize: 20
            label: root.page ? qsTrId(root.page.playTextId) : ""
            busy: root.page && root.page.isPlayBusy
            onClicked: root.page.play()
        }
        DetailItemButtons {
            anchors.verticalCenter: parent.verticalCenter
            page: root.page
            size: 44
            iconSize: 22
            spacing: 8
        }
    }
    ExternalPlayerChips {
        width: root.width
        launch: (player) => root.page.playExternal(player.id)
    }
}

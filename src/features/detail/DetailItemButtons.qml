import QtQuick
import Zirv.Ui
import Zirv.Detail

// The shown item's favourite, played and more buttons. The favourite and
// played buttons send the opposite mark and then hand the change to the
// page, which patches its cached rows and reloads; the tooltips say what a
// press does. In TV mode each is a focus stop, after the play button.
Row {
    id: root

    property DetailPageViewModel page
    property real size: 44
    property real iconSize: 22
    readonly property var item: page ? page.shownItem : undefined
    readonly property bool favorite: page ? page.shownIsFavorite : false
    readonly property bool played: page ? page.shownIsPlayed : false

    MediaFavoriteButton {
        objectName: "detailFavoriteButton"
        tvHighlight: true
        TvFocusOrder.order: 2
        anchors.verticalCenter: parent.verticalCenter
        size: root.size
        iconSize: root.iconSize
        itemId: root.page ? root.page.shownItemId : ""
        isFavorite: root.favorite
        tooltip: root.favorite ? qsTrId("actionRemoveFavorite") : qsTrId("actionAddFavorite")
        changedAction: function() { root.page.itemFavoriteChanged() }
    }
    MediaPlayedButton {
        objectName: "detailPlayedButton"
        tvHighlight: true
        TvFocusOrder.order: 3
        anchors.verticalCenter: parent.verticalCenter
        size: root.size
        iconSize: root.iconSize
        itemId: root.page ? root.page.shownItemId : ""
        isPlayed: root.played
        tooltip: root.played ? qsTrId("detailMarkUnplayed") : qsTrId("detailMarkPlayed")
        changedAction: function() { root.page.itemPlayedChanged() }
    }
    MediaMoreButton {
        objectName: "detailMoreButton"
        tvHighlight: true
        TvFocusOrder.order: 4
        anchors.verticalCenter: parent.verticalCenter
        size: root.size
        iconSize: root.iconSize
        itemId: root.page ? root.page.shownItemId : ""
        itemName: root.page ? root.page.shownName : ""
        itemType: root.page ? root.page.itemType : ""
        isFavorite: root.favorite
        item: root.item
        playAction: function() { root.page.play() }
        favoriteChangedAction: function() { root.page.toggleFavorite() }
        metadataChangedAction: function() { root.page.itemChanged() }
    }
}

import QtQuick
import Zirv.Ui
import Zirv.Detail

// "More Like This": poster cards of the similar items, in the page's
// similarItems order; nothing while they load, on failure or for none. Phone
// widths scroll a plain list; wider windows get the shared row with arrows
// paging by three cards. A card opens its item, its play button plays it,
// and a change made on it asks for the list again.
Column {
    id: root
    objectName: "detailSimilarSection"

    property DetailPageViewModel page
    property real sidePadding: 16
    readonly property var items: page ? page.similarItems : []
    readonly property var sizes: page ? page.similarSizes : ({})
    readonly property bool phone: page ? page.narrow : true

    visible: items.length > 0
    topPadding: 16
    spacing: 12

    Text {
        objectName: "detailMoreLikeThis"
        x: root.sidePadding
        text: qsTrId("detailMoreLikeThis")
        color: DetailStyle.titleText
        font.pixelSize: 18
        font.weight: Font.DemiBold
    }

    Component {
        id: card
        MediaCard {
            id: poster
            required property var modelData
            preset: "poster"
            cardWidth: root.sizes.cardWidth
            imageUrl: modelData.imageUrl
            title: modelData.title
            subtitle: modelData.subtitle
            subtitleColor: DetailStyle.greyText
            progress: modelData.progress
            showProgress: true
            unplayedCount: modelData.unplayedCount
            communityRating: modelData.communityRating
            showRating: !root.phone
            isPlayed: modelData.isPlayed
            isFavorite: modelData.isFavorite
            showPlayedIndicator: modelData.showPlayedIndicator
            enableHoverActions: true
            itemId: modelData.itemId
            itemType: modelData.itemType
            seriesId: modelData.seriesId
            item: modelData.item
            tapAction: function() { root.page.tapItem(poster.modelData.item) }
            playAction: function() { root.page.playItem(poster.modelData.item) }
            favoriteChangedAction: function() { root.page.similarChanged() }
            playedChangedAction: function() { root.page.similarChanged() }
            metadataChangedAction: function() { root.page.similarChanged() }
        }
    }

    Loader {
        width: root.width
        sourceComponent: root.phone ? plainRow : arrowRow
    }
    Component {
        id: plainRow
        ListView {
            objectName: "detailSimilarRow"
            height: root.sizes.rowHeight || 0
            orientation: ListView.Horizontal
            leftMargin: root.sidePadding
            rightMargin: root.sidePadding - 12
            spacing: 12
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            model: root.items
            delegate: card
        }
    }
    Component {
        id: arrowRow
        HorizontalScrollableSection {
            objectName: "detailSimilarRow"
            rowHeight: root.sizes.rowHeight || 0
            scrollAmount: root.sizes.scrollStep || 450
            spacing: 12
            model: root.items
            delegate: card
        }
    }
}

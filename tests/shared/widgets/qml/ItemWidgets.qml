import QtQuick
import Zirv.Ui

// The shared item widgets under a real window for tst_item_widgets: an
// opener of the two menus, a favourite and a played button, item and
// library cards. Records what the callbacks were asked to do.
Item {
    id: root
    width: 1280
    height: 800

    property int plays: 0
    property int taps: 0
    property int shuffles: 0
    property int favoriteChanges: 0
    property int playedChanges: 0
    property int metadataChanges: 0
    property bool favorite: false
    property bool played: false
    property bool withPlayedButton: true
    property string cardType: "poster"
    property string cardId: "m1"
    property bool hoverActions: true

    ItemMenuOpener {
        id: menus
    }

    Rectangle {
        id: opener
        objectName: "opener"
        x: 40
        y: 40
        width: 40
        height: 40
    }

    function openMedia(facts) {
        const f = Object.assign({
            itemId: "m1",
            playAction: function() { root.plays++ },
            favoriteChangedAction: function() { root.favoriteChanges++ },
            metadataChangedAction: function() { root.metadataChanges++ }
        }, facts || {})
        return menus.openMediaMenu(opener, Qt.point(40, 40), Qt.size(40, 40), f) !== null
    }
    function openLibrary(withShuffle) {
        const f = { libraryId: "lib-1", libraryName: "Movies",
                    openAction: function() { root.taps++ } }
        if (withShuffle)
            f.shuffleAction = function() { root.shuffles++ }
        return menus.openLibraryMenu(opener, Qt.point(40, 40), f) !== null
    }

    Row {
        x: 40
        y: 120
        spacing: 20
        MediaFavoriteButton {
            objectName: "favoriteButton"
            itemId: "m1"
            isFavorite: root.favorite
            changedAction: function() { root.favoriteChanges++ }
        }
        MediaPlayedButton {
            objectName: "playedButton"
            itemId: "m1"
            isPlayed: root.played
            changedAction: function() { root.playedChanges++ }
        }
    }

    MediaCard {
        id: itemCard
        objectName: "itemCard"
        x: 40
        y: 200
        cardWidth: 160
        type: root.cardType
        title: "Heat"
        subtitle: "1995"
        itemId: root.cardId
        itemType: "Episode"
        seriesId: "series-1"
        enableHoverActions: root.hoverActions
        showPlayedButton: root.withPlayedButton
        tapAction: function() { root.taps++ }
        playAction: function() { root.plays++ }
        favoriteChangedAction: function() { root.favoriteChanges++ }
    }

    MediaCard {
        id: libraryCard
        objectName: "libraryCard"
        preset: "backdrop"
        x: 400
        y: 200
        cardWidth: 235
        title: "Movies"
        itemId: "lib-1"
        tapAction: function() { root.taps++ }
        playAction: function() { root.shuffles++ }
    }
}

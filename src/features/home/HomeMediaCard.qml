import QtQuick
import QtQuick.Window
import Zirv.Ui
import Zirv.Home

// A home card over a MediaCard: ResumeCard ("resume"), PosterCard
// ("poster"), LibraryCard ("library") and the favourites' episode and person
// cards ("episode", "person"). Its facts are HomeCardModel's; `changedAction`,
// when given, replaces what a change through the hover layer reloads (the
// favourites tab refreshes itself instead).
MediaCard {
    id: root

    property var entry
    property string card: "poster"
    property bool compact: false
    property real scaleFactor: 1
    property var changedAction: null
    property bool canPlay: card !== "person" && card !== "library"

    signal tapped(var entry)
    signal played(var entry)

    readonly property HomeCardModel model: HomeCardModel {
        entry: root.entry
        card: root.card
        compact: root.compact
        scale: root.scaleFactor
        devicePixelRatio: Screen.devicePixelRatio
        localeName: L10n.localeName
    }

    function _change(what) {
        if (typeof root.changedAction === "function")
            root.changedAction(what)
        else
            root.model.changed(what)
    }

    preset: card === "poster" || card === "person" ? "poster" : card === "library" ? "backdrop" : "plain"
    type: card === "resume" || card === "episode" ? "backdrop" : "poster"
    cardWidth: model.cardWidth
    imageUrl: model.imageUrl
    title: model.title
    subtitle: model.subtitle
    progress: model.progress
    showProgress: model.showProgress
    unplayedCount: model.unplayedCount
    isPlayed: model.isPlayed
    isFavorite: model.isFavorite
    itemId: model.itemId
    itemType: model.itemType
    seriesId: model.seriesId
    item: card === "library" ? undefined : entry
    enableHoverActions: card !== "library"
    showPlayButton: canPlay
    showPlayedButton: card !== "person"
    tapAction: function() { root.tapped(root.entry) }
    playAction: canPlay ? function() { root.played(root.entry) } : null
    favoriteChangedAction: function() { root._change("favorite") }
    playedChangedAction: function() { root._change("played") }
    metadataChangedAction: function() { root._change("metadata") }
}

import QtQuick
import Zirv.Ui

// Toggles an item's favourite mark on the server: a filled red heart when
// `isFavorite`, else an outlined white one. The mark is the caller's: the
// button sends the opposite of what it was given, runs `changedAction` once
// the server accepted, and keeps drawing the given mark until the caller
// passes the new one.
MediaActionButton {
    id: root

    property string itemId
    property bool isFavorite: false
    property var changedAction: null

    icon: isFavorite ? "favorite" : "favoriteBorder"
    iconColor: isFavorite ? MediaPalette.favoriteRed : MediaPalette.white
    pressedAction: function() { toggle.toggle() }

    MediaMarkToggle {
        id: toggle
        kind: "favorite"
        itemId: root.itemId
        mark: root.isFavorite
        changedAction: root.changedAction
        button: root
        localeName: L10n.localeName
    }
}

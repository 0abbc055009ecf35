import QtQuick
import Zirv.Ui

// Toggles an item's played mark on the server: a filled green check when
// `isPlayed`, else an outlined white one; as MediaFavoriteButton otherwise.
MediaActionButton {
    id: root

    property string itemId
    property bool isPlayed: false
    property var changedAction: null

    icon: isPlayed ? "checkCircle" : "checkCircleOutline"
    iconColor: isPlayed ? MediaPalette.playedGreen : MediaPalette.white
    pressedAction: function() { toggle.toggle() }

    MediaMarkToggle {
        id: toggle
        kind: "played"
        itemId: root.itemId
        mark: root.isPlayed
        changedAction: root.changedAction
        button: root
        localeName: L10n.localeName
    }
}

import QtQuick
import Zirv.Ui

// Opens the item's menu below the button (a dialog or a sheet on narrower
// windows). It has no series id, so its menu never offers the next episode.
MediaActionButton {
    id: root

    property string itemId
    property string itemName
    property string itemType
    property bool isFavorite: false
    property var item: undefined
    property var playAction: null
    property var favoriteChangedAction: null
    property var metadataChangedAction: null

    readonly property ItemMenuOpener menus: ItemMenuOpener {}

    icon: "moreVert"
    iconColor: MediaPalette.white
    tooltip: qsTrId("commonMore")
    pressedAction: function() { root.openMenu() }

    // Nothing before the button has been laid out.
    function openMenu() {
        if (!root.Window.window || root.width <= 0)
            return null
        return menus.openMediaMenu(root, root.mapToItem(null, 0, 0),
                                       Qt.size(root.width, root.height), {
            itemId: root.itemId, itemName: root.itemName, itemType: root.itemType,
            seriesId: "", isFavorite: root.isFavorite, item: root.item,
            playAction: root.playAction, favoriteChangedAction: root.favoriteChangedAction,
            metadataChangedAction: root.metadataChangedAction
        })
    }
}

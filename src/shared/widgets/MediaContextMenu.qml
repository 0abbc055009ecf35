import QtQuick
import Zirv.Ui

// The menu of one media item, the content of an anchored ZirvPopup menu
// (ItemMenus.openMediaMenu): play, next episode, the external players, the
// favourite mark and, for administrators, the metadata tools. Its rows
// follow the administrator flag and the players while it is open.
ItemMenuRows {
    id: root
    objectName: "mediaContextMenuContent"

    property QtObject context: null
    property string itemId
    property string itemName
    property string itemType
    property string seriesId
    property bool isFavorite: false
    property var item: undefined
    property var playAction: null
    property var favoriteChangedAction: null
    property var metadataChangedAction: null
    readonly property alias menuModel: menuModel

    heading: itemName
    rows: menuModel.rows
    activate: function(index) { menuModel.activate(index) }

    MediaContextMenuModel {
        id: menuModel
        itemId: root.itemId
        itemName: root.itemName
        itemType: root.itemType
        seriesId: root.seriesId
        isFavorite: root.isFavorite
        item: root.item
        context: root.context
        playAction: root.playAction
        favoriteChangedAction: root.favoriteChangedAction
        metadataChangedAction: root.metadataChangedAction
        localeName: L10n.localeName
    }
}

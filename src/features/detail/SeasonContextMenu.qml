import QtQuick
import Zirv.Ui
import Zirv.Detail

// The administrator menu of a season poster: "Edit Images" and "Edit
// Metadata". A row closes this menu first, then opens its dialog for the
// season from the page's context; `changedAction` runs when it saved.
Column {
    id: root
    objectName: "seasonContextMenu"
    // The season's id and name; the page item the dialogs open over.
    property string seasonId
    property string seasonName
    property QtObject context: null
    property var changedAction: null

    SeasonMenuModel {
        id: menuModel
        seasonId: root.seasonId
        seasonName: root.seasonName
        context: root.context
        changedAction: root.changedAction
    }
    function _choose(row) {
        ZirvPopup.close(root)
        menuModel.activate(row)
    }

    ZirvPopupMenuItem {
        objectName: "seasonMenuImages"
        width: Math.max(implicitWidth, 200)
        icon: "photoLibrary"
        label: qsTrId("metadataImageEditTitle")
        action: function() { root._choose("images") }
    }
    ZirvPopupMenuItem {
        objectName: "seasonMenuMetadata"
        width: Math.max(implicitWidth, 200)
        icon: "edit"
        label: qsTrId("metadataEditTitle")
        action: function() { root._choose("metadata") }
    }
    Item { width: 1; height: 8 }
}

import QtQuick
import Zirv.Ui

// The menu of one library card (ItemMenus.openLibraryMenu): open, shuffle
// when there is a shuffle action and, for administrators, refresh metadata,
// edit images and scan the library files. Its follow-up work uses
// `anchorContext`, the component that opened it.
ItemMenuRows {
    id: root
    objectName: "libraryContextMenuContent"

    property QtObject anchorContext: null
    property string libraryId
    property string libraryName
    property var openAction: null
    property var shuffleAction: null
    readonly property alias menuModel: menuModel

    menuWidth: 240
    heading: libraryName
    rows: menuModel.rows
    activate: function(index) { menuModel.activate(index) }

    LibraryContextMenuModel {
        id: menuModel
        libraryId: root.libraryId
        libraryName: root.libraryName
        openAction: root.openAction
        shuffleAction: root.shuffleAction
        anchorContext: root.anchorContext
        localeName: L10n.localeName
    }
}

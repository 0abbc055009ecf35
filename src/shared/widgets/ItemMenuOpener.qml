import QtQuick
import Zirv.Ui

// Opens the item menu and the library menu as anchored menus of ZirvPopup
// (a centred dialog or a bottom sheet on narrower windows). `context` is the
// component that opens the menu: the surface goes with it, and the menu's
// follow-up work reports while its page is shown. `position` is in window
// coordinates; with `triggerSize` the menu opens below that box, without it
// its top-left corner lies at the point.
QtObject {
    id: menus

    // Made on first use. (Not a singleton: a singleton naming the module's
    // own types would load them with itself.)
    property var _components: ({})
    function _component(file) {
        if (!menus._components[file])
            menus._components[file] = Qt.createComponent(file)
        return menus._components[file]
    }

    // facts: itemId, itemName, itemType, seriesId, isFavorite, item,
    // playAction, favoriteChangedAction, metadataChangedAction.
    function openMediaMenu(context, position, triggerSize, facts) {
        const properties = Object.assign({ context: context }, facts || {})
        const options = { variant: "menu", triggerPosition: position, properties: properties,
                          objectName: "mediaContextMenu" }
        if (triggerSize)
            options.triggerSize = triggerSize
        return ZirvPopup.show(menus._component("MediaContextMenu.qml"), context, options)
    }

    // facts: libraryId, libraryName, openAction, shuffleAction.
    function openLibraryMenu(context, position, facts) {
        const properties = Object.assign({ anchorContext: context }, facts || {})
        return ZirvPopup.show(menus._component("LibraryContextMenu.qml"), context, {
            variant: "menu", triggerPosition: position, width: 240, properties: properties,
            objectName: "libraryContextMenu"
        })
    }
}

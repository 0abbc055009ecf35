import QtQuick
import Zirv.Ui

// The layer over a library card. On a desktop system outside TV mode a
// shade (black at 40 %, 200 ms) fades in under the pointer with a more
// button at the bottom-right corner; the more button and a right click open
// the library menu, a tap elsewhere opens the library. The menu opens at
// the last right click (kept for the layer's life), else at the card's
// top-left corner.
Item {
    id: root

    property string itemId
    property string itemName
    property var tapAction: null
    property var playAction: null
    // Off when a card around the layer runs the tap itself.
    property bool tapEnabled: true
    default property Item child

    readonly property bool tvMode: ResponsiveUtils.tvMode
    readonly property bool layerShown: anchor.desktopSystem && !tvMode
    readonly property bool hovered: layerShown && hover.hovered
    readonly property alias anchor: anchor
    readonly property ItemMenuOpener menus: ItemMenuOpener {}

    implicitWidth: child ? child.width : 0
    implicitHeight: child ? child.height : 0
    onChildChanged: if (child) child.parent = holder

    // Nothing before the layer has been laid out.
    function openMenu() {
        if (!root.Window.window || root.width <= 0)
            return null
        return menus.openLibraryMenu(root, anchor.libraryMenuPosition(root.mapToItem(null, 0, 0)), {
            libraryId: root.itemId, libraryName: root.itemName, openAction: root.tapAction,
            shuffleAction: root.playAction
        })
    }

    HoverAnchor {
        id: anchor
    }

    Item {
        id: holder
        anchors.fill: parent
    }

    TapHandler {
        enabled: root.tapEnabled
        onTapped: if (typeof root.tapAction === "function") root.tapAction()
    }

    Rectangle {
        objectName: "libraryHoverLayer"
        anchors.fill: parent
        visible: root.layerShown && opacity > 0
        radius: 4
        color: MediaPalette.libraryLayer
        opacity: root.hovered ? 1 : 0
        Behavior on opacity {
            NumberAnimation { duration: 200 }
        }
        MediaActionButton {
            objectName: "libraryMoreButton"
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            anchors.margins: 8
            icon: "moreVert"
            iconColor: MediaPalette.white
            size: 32
            iconSize: 18
            pressedAction: function() { root.openMenu() }
        }
    }

    HoverHandler {
        id: hover
        enabled: anchor.desktopSystem
        cursorShape: Qt.PointingHandCursor
    }
    TapHandler {
        id: secondary
        enabled: anchor.desktopSystem
        acceptedButtons: Qt.RightButton
        onTapped: {
            anchor.store(secondary.point.scenePosition)
            root.openMenu()
        }
    }
    TapHandler {
        id: longPress
        enabled: !anchor.desktopSystem
        onPressedChanged: if (pressed) anchor.store(longPress.point.scenePosition)
        onLongPressed: root.openMenu()
    }
}

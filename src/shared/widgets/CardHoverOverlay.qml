import QtQuick
import Zirv.Ui

// The layer over a media card's picture (the card's `child`). On a desktop
// system outside TV mode it fades in while the pointer is over the card
// (black at 60 %, 200 ms) with the play button in the middle and the
// played, favourite and more buttons at the bottom-right corner; a right
// click opens the item menu at the pointer. In TV mode the picture shows
// unchanged and a right click still opens the menu; elsewhere a long press
// does. The layer takes no tap of its own: a tap beside the buttons reaches
// the card.
Item {
    id: root

    property string itemId
    property string itemName
    property string itemType
    property string seriesId
    property bool isFavorite: false
    property bool isPlayed: false
    property var item: undefined
    property var playAction: null
    property var favoriteChangedAction: null
    property var playedChangedAction: null
    property var metadataChangedAction: null
    property bool showPlayButton: true
    property bool showPlayedButton: true
    default property Item child

    readonly property bool tvMode: ResponsiveUtils.tvMode
    readonly property bool layerShown: anchor.desktopSystem && !tvMode
    readonly property bool hovered: layerShown && hover.hovered
    readonly property alias anchor: anchor
    readonly property ItemMenuOpener menus: ItemMenuOpener {}

    implicitWidth: child ? child.width : 0
    implicitHeight: child ? child.height : 0
    onChildChanged: if (child) child.parent = holder

    // Opens the item menu at the stored pointer; nothing before a right
    // click or long press stored one.
    function openMenu() {
        const position = anchor.itemMenuPosition()
        if (position === undefined)
            return null
        return menus.openMediaMenu(root, position, null, {
            itemId: root.itemId, itemName: root.itemName, itemType: root.itemType,
            seriesId: root.seriesId, isFavorite: root.isFavorite, item: root.item,
            playAction: root.playAction, favoriteChangedAction: root.favoriteChangedAction,
            metadataChangedAction: root.metadataChangedAction
        })
    }

    HoverAnchor {
        id: anchor
    }

    Item {
        id: holder
        anchors.fill: parent
    }

    Rectangle {
        id: layer
        objectName: "cardHoverLayer"
        anchors.fill: parent
        visible: root.layerShown && opacity > 0
        radius: 4
        color: MediaPalette.itemLayer
        opacity: root.hovered ? 1 : 0
        Behavior on opacity {
            NumberAnimation { duration: 200 }
        }

        CardPlayButton {
            objectName: "cardPlayButtonHolder"
            anchors.centerIn: parent
            visible: root.showPlayButton
            playAction: root.playAction
        }

        Row {
            objectName: "cardHoverButtons"
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            anchors.margins: 8
            spacing: 8
            MediaPlayedButton {
                objectName: "cardPlayedButton"
                visible: root.showPlayedButton
                itemId: root.itemId
                isPlayed: root.isPlayed
                changedAction: root.playedChangedAction
                size: 32
                iconSize: 18
            }
            MediaFavoriteButton {
                objectName: "cardFavoriteButton"
                itemId: root.itemId
                isFavorite: root.isFavorite
                changedAction: root.favoriteChangedAction
                size: 32
                iconSize: 18
            }
            MediaMoreButton {
                objectName: "cardMoreButton"
                itemId: root.itemId
                itemName: root.itemName
                itemType: root.itemType
                isFavorite: root.isFavorite
                item: root.item
                playAction: root.playAction
                favoriteChangedAction: root.favoriteChangedAction
                metadataChangedAction: root.metadataChangedAction
                size: 32
                iconSize: 18
            }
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

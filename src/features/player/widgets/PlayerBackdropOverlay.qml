import QtQuick
import Zirv.Player

// Under the loading and error layers: the item's backdrop covering the page
// under black at 40 %, a plain black box while it loads or when it failed,
// and nothing (the page's black) when there is no backdrop. The page decides
// which from `imageStatus`.
Item {
    id: root

    property url source: ""
    // The picture's decode width in device pixels.
    property int decodeWidth: 1920
    // "none", "image" or "black".
    property string look: "none"
    readonly property alias imageStatus: picture.status

    Image {
        id: picture
        objectName: "playerLoadingBackdropImage"
        anchors.fill: parent
        visible: root.look === "image"
        source: root.source
        sourceSize.width: root.decodeWidth
        fillMode: Image.PreserveAspectCrop
        asynchronous: true
        cache: true
    }
    Rectangle {
        objectName: "playerLoadingBackdropScrim"
        anchors.fill: parent
        visible: root.look === "image"
        color: PlayerOverlayLook.backdropScrim
    }
    Rectangle {
        objectName: "playerLoadingBackdropBlack"
        anchors.fill: parent
        visible: root.look === "black"
        color: PlayerOverlayLook.picture
    }
}

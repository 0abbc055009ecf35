import QtQuick
import QtQuick.Window
import Zirv.Ui
import Zirv.Detail

// The item's primary picture in a rounded box of 0xFF303030, covering and
// centred, clipped to the corners, decoded at the box's width times the pixel
// ratio; without a picture, while it loads and when it fails, the fallback
// icon of the type.
Rectangle {
    id: root

    property string imageUrl
    property string iconKind: "videoCollection"
    property real iconSize: 80
    readonly property bool pictureShown: picture.status === Image.Ready

    radius: 12
    color: DetailStyle.posterFill

    RoundedPicture {
        id: picture
        objectName: "posterPicture"
        anchors.fill: parent
        imageUrl: root.imageUrl
        radius: root.radius
        decodeWidth: Math.ceil(root.width * Screen.devicePixelRatio)
    }
    DetailIcon {
        objectName: "posterFallbackIcon"
        anchors.centerIn: parent
        visible: !root.pictureShown
        kind: root.iconKind
        color: DetailStyle.fallbackIcon
        width: root.iconSize
        height: root.iconSize
    }
}

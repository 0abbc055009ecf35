import QtQuick
import QtQuick.Window
import Zirv.Ui

// A season's poster: `width` wide and 1.5 times as high, radius 8, on the
// content surface; without an address the television icon.
Rectangle {
    id: root
    objectName: "seasonPoster"
    property string imageUrl
    height: width * 1.5
    radius: 8
    color: DarkContentScope.contentSurface
    clip: true

    AppNetworkImage {
        anchors.fill: parent
        visible: root.imageUrl !== ""
        imageUrl: root.imageUrl
        memCacheWidth: Math.ceil(root.width * Screen.devicePixelRatio)
    }
    AppIcon {
        anchors.centerIn: parent
        visible: root.imageUrl === ""
        name: "tv"
        size: 32
        color: EpisodePalette.pictureIcon
    }
}

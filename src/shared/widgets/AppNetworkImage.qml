import QtQuick
import QtQuick.Window
import Zirv.Ui

// The one picture from a server: fetched through the app's disk image cache
// by the "zirv" image provider, decoded `memCacheWidth` physical pixels wide
// (by default the drawn width times the pixel ratio), never at full size.
// While it loads the `placeholder` is shown, on failure the `errorWidget`,
// both by default a box of the content surface colour (the error box with a
// broken-picture icon). Every address gets an Image of its own, so a new
// address never shows the previous picture while it loads; nothing fades.
//
// `imageUrl` is an address without its token (ImageAddress drops it anyway).
Item {
    id: root

    property string imageUrl
    // Image.PreserveAspectCrop (cover), Image.PreserveAspectFit (contain) ...
    property int fit: Image.PreserveAspectCrop
    property int horizontalAlignment: Image.AlignHCenter
    property int verticalAlignment: Image.AlignVCenter
    // 0: the drawn width times the pixel ratio, rounded up.
    property int memCacheWidth: 0
    property Component placeholder: defaultPlaceholder
    property Component errorWidget: defaultError
    // Whether the decoded picture is kept in memory for other views of it.
    property bool cache: true

    readonly property int decodeWidth: memCacheWidth > 0
        ? memCacheWidth : Math.ceil(width * Screen.devicePixelRatio)
    readonly property string source: ImageAddress.source(imageUrl)
    // Image.Null, Image.Loading, Image.Ready or Image.Error.
    readonly property int status: source === "" ? Image.Error
        : image ? image.status : Image.Loading
    // The Image of the current address.
    property Image image: null

    clip: fit === Image.PreserveAspectCrop

    // A new model for every address: the old Image goes, a new one comes.
    Repeater {
        id: picture
        model: root.source !== "" ? [root.source] : []
        Image {
            objectName: "networkPicture"
            width: root.width
            height: root.height
            // No request before the width to decode at is known.
            source: root.decodeWidth > 0 ? modelData : ""
            sourceSize.width: root.decodeWidth
            fillMode: root.fit
            horizontalAlignment: root.horizontalAlignment
            verticalAlignment: root.verticalAlignment
            asynchronous: true
            cache: root.cache
            smooth: true
            mipmap: false
            visible: status === Image.Ready
            Component.onCompleted: root.image = this
            Component.onDestruction: if (root.image === this) root.image = null
        }
    }

    Loader {
        objectName: "networkPicturePlaceholder"
        anchors.fill: parent
        active: root.status !== Image.Ready && root.status !== Image.Error
        sourceComponent: root.placeholder
    }
    Loader {
        objectName: "networkPictureError"
        anchors.fill: parent
        active: root.status === Image.Error
        sourceComponent: root.errorWidget
    }

    Component {
        id: defaultPlaceholder
        Rectangle {
            objectName: "networkPictureLoadingBox"
            color: DarkContentScope.contentSurface
        }
    }
    Component {
        id: defaultError
        Rectangle {
            objectName: "networkPictureErrorBox"
            color: DarkContentScope.contentSurface
            BrokenImageIcon {
                objectName: "brokenPictureIcon"
                anchors.centerIn: parent
                width: 32
                height: 32
            }
        }
    }
}

import QtQuick
import QtQuick.Window
import Zirv.Ui
import Zirv.Detail

// The item's title as its logo picture, contained and aligned centre-left,
// or, without a logo and when it fails, its name in bold white. Nothing is
// drawn while the logo loads. `desktop` gives the desktop panel's twin.
Item {
    id: root

    // A domain::MediaItem.
    property var item
    property bool compact: false
    property bool desktop: false
    property real logoHeight: 80
    readonly property alias logo: logo
    readonly property bool showsName: logo.imageUrl === "" || picture.status === Image.Error

    implicitWidth: showsName ? name.implicitWidth : logo.decodeWidth / Screen.devicePixelRatio
    implicitHeight: showsName ? name.implicitHeight : logo.drawnHeight

    DetailLogo {
        id: logo
        item: root.item
        compact: root.compact
        desktop: root.desktop
        height: root.logoHeight
        devicePixelRatio: Screen.devicePixelRatio
    }

    AppNetworkImage {
        id: picture
        objectName: "logoPicture"
        visible: !root.showsName
        width: root.width > 0 ? root.width : root.implicitWidth
        height: logo.drawnHeight
        imageUrl: logo.imageUrl
        fit: Image.PreserveAspectFit
        horizontalAlignment: Image.AlignLeft
        verticalAlignment: Image.AlignVCenter
        memCacheWidth: logo.decodeWidth
        placeholder: null
        errorWidget: null
    }

    Text {
        id: name
        objectName: "logoName"
        visible: root.showsName
        width: root.width > 0 ? root.width : implicitWidth
        text: logo.name
        color: DetailStyle.titleText
        font.pixelSize: logo.nameSize
        font.bold: true
        wrapMode: Text.Wrap
        maximumLineCount: logo.nameLines
        elide: Text.ElideRight
    }
}

import QtQuick
import QtQuick.Window
import Zirv.Ui

// One backdrop picture under its veil. A web address is a network picture,
// decoded at the screen's width; anything else is a local picture file. What
// cannot be shown, and an empty address, leaves the page background colour.
Item {
    id: root

    property string address

    readonly property bool isWeb: ImageAddress.isWebAddress(address)
    readonly property bool shown: address !== ""
        && (isWeb ? network.status === Image.Ready : local.status === Image.Ready)

    Rectangle {
        objectName: "backdropFallback"
        anchors.fill: parent
        color: Theme.darkBackground
        visible: !root.shown
    }

    AppNetworkImage {
        id: network
        objectName: "backdropNetworkPicture"
        anchors.fill: parent
        visible: root.isWeb
        imageUrl: root.isWeb ? root.address : ""
        fit: Image.PreserveAspectCrop
        memCacheWidth: Math.ceil(Screen.width * Screen.devicePixelRatio)
        // The page background colour shows through while loading and on failure.
        placeholder: null
        errorWidget: null
    }

    Image {
        id: local
        objectName: "backdropFilePicture"
        anchors.fill: parent
        visible: !root.isWeb && status === Image.Ready
        source: !root.isWeb && root.address !== "" ? ImageAddress.fileSource(root.address) : ""
        sourceSize.width: Math.ceil(Screen.width * Screen.devicePixelRatio)
        fillMode: Image.PreserveAspectCrop
        asynchronous: true
        smooth: true
    }

    BackdropVeil {
        objectName: "backdropVeil"
        anchors.fill: parent
        visible: root.address !== ""
    }
}

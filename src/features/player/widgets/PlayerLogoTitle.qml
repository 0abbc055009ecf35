import QtQuick
import Zirv.Player
import Zirv.Ui

// The top bar's title as the item's logo (40 high, contained, centre-left),
// or its series or item name while there is no logo or it fails to load.
Item {
    id: root

    // The item's server fields (Id, Name, SeriesName, ImageTags,
    // ParentLogoImageTag, ParentLogoItemId).
    property var item: ({})
    // function (itemId, tag) returning the logo's address.
    property var logoAddress: null
    readonly property var logo: PlayerControlRules.logoOf(item || {})
    readonly property string title: item && item.SeriesName ? item.SeriesName
                                                            : (item && item.Name ? item.Name : "")
    readonly property bool hasLogo: logo.tag !== "" && typeof logoAddress === "function"
    readonly property alias imageUrl: image.imageUrl

    implicitHeight: 40

    AppNetworkImage {
        id: image
        objectName: "playerLogoImage"
        visible: root.hasLogo
        height: 40
        width: Math.min(parent.width, 200)
        anchors.verticalCenter: parent.verticalCenter
        imageUrl: root.hasLogo ? root.logoAddress(root.logo.itemId, root.logo.tag) : ""
        fit: Image.PreserveAspectFit
        horizontalAlignment: Image.AlignLeft
        memCacheWidth: Math.ceil(200 * Screen.devicePixelRatio)
        placeholder: Component { Item {} }
        errorWidget: Component { PlayerTitleText { text: root.title } }
    }
    PlayerTitleText {
        objectName: "playerTitleText"
        visible: !root.hasLogo
        anchors.verticalCenter: parent.verticalCenter
        width: parent.width
        text: root.title
    }
}

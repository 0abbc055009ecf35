import QtQuick
import QtQuick.Window
import Zirv.Ui
import Zirv.Detail

// The "Cast" row of a detail page: up to 15 round portraits with name and
// role. A tap opens the person's page; a right click or a long press opens
// the person's item menu at the pointer (its favourite entry always adds).
Column {
    id: root
    objectName: "castSection"

    property var item
    // The page's view model: the person's page opens through it.
    property var page
    readonly property alias model: cast
    readonly property ItemMenuOpener menus: ItemMenuOpener {}

    visible: cast.people.length > 0
    width: parent ? parent.width : 0

    // The window's width as this item sees it (the model, not an item,
    // has no window of its own to ask).
    readonly property real windowWidth: Window.width > 0 ? Window.width : 1280
    readonly property real devicePixelRatio: Screen.devicePixelRatio

    CastSectionModel {
        id: cast
        item: root.item
        windowWidth: root.windowWidth
        devicePixelRatio: root.devicePixelRatio
    }

    function showMenu(person, position) {
        root.menus.openMediaMenu(root, position, null, {
            itemId: person.personId, itemName: person.name, itemType: "Person",
            isFavorite: false,
            favoriteChangedAction: () => { if (root.page) root.page.personFavoriteChanged() }
        })
    }

    Text {
        objectName: "castTitle"
        x: cast.mobile ? 16 : 48
        topPadding: 16
        bottomPadding: 12
        text: qsTrId("detailCastInMedia")
        color: DetailStyle.titleText
        font.pixelSize: 18
        font.weight: Font.DemiBold
    }

    HorizontalScrollableSection {
        objectName: "castRow"
        width: root.width
        rowHeight: cast.rowHeight
        arrowCenter: 50 * cast.scale
        tvExtraHeight: true
        model: cast.people
        delegate: Item {
            id: slot
            required property var modelData
            required property int index
            width: cast.itemExtent
            height: cast.rowHeight

            TvScaleFocus {
                focusScale: 1.1
                onTap: if (root.page) root.page.openPerson(slot.modelData.personId)

                Column {
                    objectName: "castCard" + slot.index
                    width: cast.cardWidth
                    spacing: 8 * cast.scale

                    Rectangle {
                        anchors.horizontalCenter: parent.horizontalCenter
                        width: cast.portraitSize
                        height: width
                        radius: width / 2
                        color: DetailStyle.posterFill
                        clip: true
                        AppIcon {
                            anchors.centerIn: parent
                            visible: picture.status !== Image.Ready
                            name: "person"
                            size: 30 * cast.scale
                            color: Qt.rgba(1, 1, 1, 0.3)
                        }
                        RoundedPicture {
                            id: picture
                            anchors.fill: parent
                            visible: slot.modelData.imageUrl !== ""
                            imageUrl: slot.modelData.imageUrl
                            radius: width / 2
                            decodeWidth: Math.ceil(cast.portraitSize * Screen.devicePixelRatio)
                        }
                    }
                    Text {
                        width: parent.width
                        horizontalAlignment: Text.AlignHCenter
                        text: slot.modelData.name
                        color: DetailStyle.titleText
                        font.weight: Font.Medium
                        elide: Text.ElideRight
                    }
                    Text {
                        objectName: "castRole" + slot.index
                        visible: slot.modelData.role !== ""
                        width: parent.width
                        horizontalAlignment: Text.AlignHCenter
                        text: slot.modelData.role
                        color: DetailStyle.softText
                        font.pixelSize: 11
                        elide: Text.ElideRight
                    }
                }
            }
            MouseArea {
                anchors.fill: parent
                enabled: !ResponsiveUtils.tvMode
                acceptedButtons: Qt.LeftButton | Qt.RightButton
                cursorShape: Qt.PointingHandCursor
                onClicked: (mouse) => {
                    if (mouse.button === Qt.RightButton)
                        root.showMenu(slot.modelData, mapToItem(null, mouse.x, mouse.y))
                    else if (root.page)
                        root.page.openPerson(slot.modelData.personId)
                }
                onPressAndHold: (mouse) => root.showMenu(slot.modelData,
                                                          mapToItem(null, mouse.x, mouse.y))
            }
        }
    }
}

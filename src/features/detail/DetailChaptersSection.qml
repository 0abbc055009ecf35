import QtQuick
import QtQuick.Window
import Zirv.Ui
import Zirv.Detail

// The chapter cards of the mobile layout: "Chapters" with the count on the
// right, then a row of cards (the chapter's picture with its top corners
// rounded, the name and the start time). A card without a picture, or whose
// picture fails, shows the movie icon on a dark box. A tap plays from the
// chapter's start. Sizes are the page's chapterSizes.
Column {
    id: root
    objectName: "detailChaptersSection"

    property DetailPageViewModel page
    property real sidePadding: 16
    readonly property var cards: page ? page.chapterCards : []
    readonly property var sizes: page ? page.chapterSizes : ({})

    visible: cards.length > 0
    topPadding: 24
    spacing: 12

    Item {
        x: root.sidePadding
        width: root.width - 2 * root.sidePadding
        height: heading.implicitHeight
        Text {
            id: heading
            text: qsTrId("detailChapters")
            color: DetailStyle.titleText
            font.pixelSize: 18
            font.weight: Font.DemiBold
        }
        Text {
            objectName: "detailChapterCount"
            anchors.right: parent.right
            anchors.verticalCenter: heading.verticalCenter
            text: root.page ? root.page.chapterCountText : ""
            color: DetailStyle.greyText
            font.pixelSize: 12
        }
    }
    ListView {
        id: list
        objectName: "detailChapterRow"
        width: root.width
        height: root.sizes.rowHeight || 0
        orientation: ListView.Horizontal
        leftMargin: root.sidePadding
        rightMargin: root.sidePadding - 12
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        model: root.cards
        delegate: Item {
            id: slot
            required property var modelData
            width: root.sizes.slotWidth
            height: list.height
            Column {
                objectName: "chapterCard"
                width: root.sizes.cardWidth
                spacing: 6
                // Only the top corners are rounded: the box runs 8 px under the clip.
                Item {
                    width: parent.width
                    height: root.sizes.imageHeight
                    clip: true
                    Rectangle {
                        width: parent.width
                        height: parent.height + 8
                        radius: 8
                        color: DetailStyle.cardFill
                        DetailIcon {
                            objectName: "chapterPlaceholder"
                            x: (parent.width - width) / 2
                            y: (root.sizes.imageHeight - height) / 2
                            visible: slot.modelData.imageUrl === "" || picture.status === 3
                            kind: "movie"
                            color: DetailStyle.fallbackIcon
                            width: root.sizes.placeholderIcon
                            height: width
                        }
                        CircularSpinner {
                            x: (parent.width - width) / 2
                            y: (root.sizes.imageHeight - height) / 2
                            visible: slot.modelData.imageUrl !== "" && picture.status === 2
                            size: 18
                            stroke: 1.5
                        }
                    }
                    RoundedPicture {
                        id: picture
                        objectName: "chapterPicture"
                        width: parent.width
                        height: parent.height + 8
                        visible: slot.modelData.imageUrl !== ""
                        imageUrl: slot.modelData.imageUrl
                        radius: 8
                        decodeWidth: Math.ceil(width * Screen.devicePixelRatio)
                    }
                }
                Text {
                    width: parent.width
                    text: slot.modelData.name
                    color: DetailStyle.titleText
                    font.pixelSize: 13
                    elide: Text.ElideRight
                    maximumLineCount: 1
                }
                Text {
                    text: slot.modelData.time
                    color: DetailStyle.greyText
                    font.pixelSize: 11
                }
            }
            TvFocusHighlight {
                width: root.sizes.cardWidth
                height: root.sizes.imageHeight
                borderRadius: 8
                onPressed: root.page.tapChapter(slot.modelData.ticks)
            }
            MouseArea {
                anchors.fill: parent
                anchors.rightMargin: 12
                cursorShape: Qt.PointingHandCursor
                onClicked: root.page.tapChapter(slot.modelData.ticks)
            }
        }
    }
}

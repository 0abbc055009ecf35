import QtQuick
import QtQuick.Window
import Zirv.Ui
import Zirv.Detail

// The media information at the bottom of the detail page. So far it holds
// the stream card row of the item's first version (its video card, one card
// per audio and per subtitle stream, MediaStreamCards'); the genres,
// studios, file facts and external links come with their own section. No
// row when the version has none of these streams.
Item {
    id: root
    objectName: "BottomMediaInfoSection"
    // A domain::MediaItem.
    property var item
    readonly property real sizeFactor: ResponsiveUtils.tvScale
    readonly property bool phone: ResponsiveUtils.isMobile(Window.width > 0 ? Window.width : 1280)
    readonly property bool desktop: ResponsiveUtils.isDesktop(Window.width > 0 ? Window.width : 1280)
    readonly property alias cards: streams.cards

    MediaStreamCards {
        id: streams
        item: root.item
        localeName: L10n.localeName
    }

    width: parent ? parent.width : 0
    implicitHeight: streams.cards.length > 0 ? row.height + 32 : 0
    visible: streams.cards.length > 0

    ListView {
        id: row
        objectName: "mediaStreamRow"
        y: 16
        width: parent.width
        height: contentItem.childrenRect.height > 0 ? contentItem.childrenRect.height
                                                     : 148 * root.sizeFactor
        orientation: ListView.Horizontal
        spacing: 12
        leftMargin: root.phone ? 16 : 48
        rightMargin: root.phone ? 16 : 48
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        model: streams.cards
        delegate: MediaStreamCard {
            required property var modelData
            kind: modelData.kind
            title: modelData.title
            rows: modelData.rows
            sizeFactor: root.sizeFactor
        }
        onContentXChanged: scrollState.check(row.visible, row.width > 0,
                                             row.contentX + row.leftMargin,
                                             Math.max(0, row.contentWidth + row.leftMargin
                                                      + row.rightMargin - row.width))
        onCountChanged: Qt.callLater(root.checkScroll)
        Component.onCompleted: Qt.callLater(root.checkScroll)
    }
    function checkScroll() {
        scrollState.check(row.visible, row.width > 0, row.contentX + row.leftMargin,
                          Math.max(0, row.contentWidth + row.leftMargin + row.rightMargin
                                   - row.width))
    }
    StripScrollState {
        id: scrollState
    }
    HoverHandler {
        id: rowHover
    }
    // The scroll buttons of desktop windows, shown while the pointer is over the row.
    Repeater {
        model: [false, true]
        Rectangle {
            required property bool modelData
            readonly property bool can: modelData ? scrollState.canScrollRight
                                                  : scrollState.canScrollLeft
            objectName: modelData ? "streamScrollRight" : "streamScrollLeft"
            visible: root.desktop && rowHover.hovered && can
            x: modelData ? root.width - width - 8 : 8
            y: row.y + row.height / 2 - height / 2
            width: 40
            height: 40
            radius: 20
            color: MediaPalette.white
            AppIcon {
                anchors.centerIn: parent
                name: parent.modelData ? "chevronRight" : "chevronLeft"
                size: 24
                color: MediaPalette.buttonFocusedContent
            }
            MouseArea {
                anchors.fill: parent
                cursorShape: Qt.PointingHandCursor
                onClicked: row.contentX = Math.max(-row.leftMargin,
                    Math.min(row.contentWidth + row.rightMargin - row.width,
                             row.contentX + (parent.modelData ? 1 : -1) * 232 * root.sizeFactor))
            }
        }
    }

    // Scrolls the page so that this section starts near its top (the tour's
    // screens of the section); false when no scrolling view holds it.
    function revealInView() {
        let view = root.parent
        while (view && (view.contentY === undefined || view.contentItem === undefined))
            view = view.parent
        if (!view)
            return false
        const top = root.mapToItem(view.contentItem, 0, 0).y
        view.contentY = Math.max(view.originY, Math.min(top - 24, view.originY + view.contentHeight
                                                        - view.height))
        return true
    }
}

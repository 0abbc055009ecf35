import QtQuick
import QtQuick.Window
import Zirv.Ui
import Zirv.Detail

// The "Media Info" block at the bottom of the detail page: the item's
// studios and genres as chips, its file, the first version's address and
// specification, the dates added and last played, the external links as
// chips, then the stream card row of the first version. Which rows show is
// MediaInfoRows'; the chips call the page (a filtered library, the links
// dialog). Nothing at all for an item with none of these.
Item {
    id: root
    objectName: "BottomMediaInfoSection"
    // A domain::MediaItem.
    property var item
    // The detail page's view model: the chips' actions.
    property var page
    readonly property real sizeFactor: ResponsiveUtils.tvScale
    readonly property real windowWidth: Window.width > 0 ? Window.width : 1280
    readonly property bool phone: ResponsiveUtils.isMobile(windowWidth)
    readonly property bool desktop: info.hasArrows(windowWidth)
    readonly property real sideInset: phone ? 16 : 48
    readonly property alias cards: streams.cards
    readonly property alias rows: info.rows

    signal studioTapped(string name)
    signal genreTapped(string name)
    signal externalLinkTapped(string url, string name)

    MediaInfoRows {
        id: info
        item: root.item
        localeName: L10n.localeName
        labelFont: labelFontProbe.font
        sizeFactor: root.sizeFactor
    }
    MediaStreamCards {
        id: streams
        item: root.item
        localeName: L10n.localeName
        labelFont: streamLabelProbe.font
        sizeFactor: root.sizeFactor
    }
    // The fonts of the two label columns, whose widths follow their labels.
    Text {
        id: labelFontProbe
        visible: false
        font.pixelSize: 13
    }
    Text {
        id: streamLabelProbe
        visible: false
        font.pixelSize: Math.round(12 * Theme.textScale)
    }

    width: parent ? parent.width : 0
    implicitHeight: info.shown ? column.implicitHeight : 0
    visible: info.shown

    function tapChip(kind, chip) {
        if (kind === "studios") {
            root.studioTapped(chip.label)
            if (root.page)
                root.page.tapStudio(chip.label)
        } else if (kind === "genres") {
            root.genreTapped(chip.label)
            if (root.page)
                root.page.tapGenre(chip.label)
        } else if (kind === "links") {
            root.externalLinkTapped(chip.url, chip.label)
            if (root.page)
                root.page.tapExternalLink(chip.url, chip.label)
        }
    }

    Column {
        id: column
        width: parent.width

        Item { width: 1; height: 24 }
        Text {
            objectName: "mediaInfoHeading"
            x: root.sideInset
            width: column.width - 2 * root.sideInset
            text: qsTrId("detailMediaInfo")
            color: DetailStyle.titleText
            font.pixelSize: 18
            font.weight: Font.DemiBold
        }
        Item { width: 1; height: 16 }

        Repeater {
            model: info.rows
            Item {
                id: infoRow
                required property var modelData
                objectName: "mediaInfoRow_" + modelData.kind
                width: column.width
                height: Math.max(label.implicitHeight, value.implicitHeight) + 10
                Text {
                    id: label
                    objectName: "mediaInfoLabel"
                    x: root.sideInset
                    width: info.labelColumnWidth
                    text: infoRow.modelData.label
                    color: DetailStyle.greyText
                    font.pixelSize: 13
                    wrapMode: Text.Wrap
                }
                Column {
                    id: value
                    x: label.x + label.width
                    width: column.width - root.sideInset - x
                    Text {
                        objectName: "mediaInfoValue"
                        visible: infoRow.modelData.chips.length === 0
                        width: value.width
                        text: infoRow.modelData.value
                        color: DetailStyle.softText
                        font.pixelSize: Math.round(12 * Theme.textScale)
                        wrapMode: Text.WrapAnywhere
                    }
                    Flow {
                        visible: infoRow.modelData.chips.length > 0
                        width: value.width
                        spacing: 8
                        Repeater {
                            model: infoRow.modelData.chips
                            // In TV mode a focus stop: Enter taps it, and while
                            // focused the highlight shows through, the label dark.
                            TvFocusHighlight {
                                id: chipFocus
                                required property var modelData
                                required property int index
                                borderRadius: 4
                                padding: 2
                                onPressed: root.tapChip(infoRow.modelData.kind, modelData)

                                Rectangle {
                                    id: chip
                                    readonly property var modelData: chipFocus.modelData
                                    objectName: "mediaInfoChip_" + infoRow.modelData.kind + "_"
                                                + chipFocus.index
                                    implicitWidth: chipText.implicitWidth + 16 * root.sizeFactor
                                    implicitHeight: chipText.implicitHeight + 8 * root.sizeFactor
                                    radius: 4
                                    color: chipFocus.focused ? "transparent" : DetailStyle.chapterFill
                                    border.width: chipFocus.focused ? 0 : 1
                                    border.color: Qt.rgba(DetailStyle.titleText.r, DetailStyle.titleText.g,
                                                          DetailStyle.titleText.b, 0.3)
                                    Rectangle {
                                        // The ink of a press.
                                        anchors.fill: parent
                                        radius: parent.radius
                                        color: DetailStyle.titleText
                                        opacity: chipMouse.pressed ? 0.12 : chipMouse.containsMouse ? 0.05 : 0
                                        Behavior on opacity { NumberAnimation { duration: 120 } }
                                    }
                                    Text {
                                        id: chipText
                                        anchors.centerIn: parent
                                        text: chip.modelData.label
                                        color: chipFocus.focused ? MediaPalette.buttonFocusedContent
                                                                 : DetailStyle.softText
                                        font.pixelSize: Math.round(12 * Theme.textScale)
                                        font.weight: Font.Medium
                                    }
                                    MouseArea {
                                        id: chipMouse
                                        anchors.fill: parent
                                        hoverEnabled: true
                                        cursorShape: Qt.PointingHandCursor
                                        onClicked: root.tapChip(infoRow.modelData.kind, chip.modelData)
                                    }
                                }
                            }
                        }
                    }
                }
            }
        }

        Item {
            width: 1
            height: 20
            visible: streams.cards.length > 0
        }
        Item {
            id: strip
            objectName: "mediaStreamStrip"
            width: column.width
            height: row.height
            visible: streams.cards.length > 0

            ListView {
                id: row
                objectName: "mediaStreamRow"
                readonly property real offset: contentX + leftMargin
                readonly property real maxOffset: Math.max(0, contentWidth + leftMargin
                                                           + rightMargin - width)
                width: parent.width
                height: Math.max(148 * root.sizeFactor, tallest)
                orientation: ListView.Horizontal
                spacing: 12
                leftMargin: root.sideInset
                rightMargin: root.sideInset
                boundsBehavior: Flickable.StopAtBounds
                clip: !ResponsiveUtils.tvMode
                model: streams.cards
                delegate: MediaStreamCard {
                    required property var modelData
                    kind: modelData.kind
                    title: modelData.title
                    rows: modelData.rows
                    sizeFactor: root.sizeFactor
                    labelColumn: streams.labelColumnWidth
                    // Every card as tall as the tallest.
                    height: Math.max(148 * root.sizeFactor, row.tallest)
                }
                property real tallest: 0
                onContentXChanged: root.checkScroll()
                onCountChanged: Qt.callLater(root.checkScroll)
                onWidthChanged: Qt.callLater(root.checkScroll)
                onContentWidthChanged: Qt.callLater(root.checkScroll)
                Component.onCompleted: Qt.callLater(root.checkScroll)

                NumberAnimation {
                    id: scrolling
                    target: row
                    property: "contentX"
                    duration: 450
                    easing.type: Easing.OutCubic
                }
            }
            // The cards' natural height, for stretching them all to it.
            Repeater {
                id: measure
                model: streams.cards
                MediaStreamCard {
                    required property var modelData
                    visible: false
                    kind: modelData.kind
                    title: modelData.title
                    rows: modelData.rows
                    sizeFactor: root.sizeFactor
                    labelColumn: streams.labelColumnWidth
                }
            }

            HoverHandler {
                id: rowHover
                enabled: root.desktop
            }
            // The arrows of desktop windows, faded in while the pointer is
            // over the row and it can scroll their way.
            Repeater {
                model: root.desktop ? [false, true] : []
                Rectangle {
                    required property bool modelData
                    readonly property bool can: modelData ? scrollState.canScrollRight
                                                          : scrollState.canScrollLeft
                    objectName: modelData ? "streamScrollRight" : "streamScrollLeft"
                    x: modelData ? strip.width - width - 8 : 8
                    anchors.verticalCenter: parent.verticalCenter
                    width: 48
                    height: 48
                    radius: 24
                    color: MediaPalette.white
                    opacity: rowHover.hovered && can ? 1 : 0
                    Behavior on opacity { NumberAnimation { duration: 200 } }
                    AppIcon {
                        anchors.centerIn: parent
                        name: parent.modelData ? "chevronRight" : "chevronLeft"
                        size: 28
                        color: MediaPalette.buttonFocusedContent
                    }
                    MouseArea {
                        anchors.fill: parent
                        enabled: parent.can
                        cursorShape: Qt.PointingHandCursor
                        onClicked: root.scrollBy(parent.modelData)
                    }
                }
            }
        }
        Item { width: 1; height: 16 }
    }

    function tallestCard() {
        let tallest = 0
        for (let i = 0; i < measure.count; ++i) {
            const card = measure.itemAt(i)
            if (card)
                tallest = Math.max(tallest, card.height)
        }
        return tallest
    }
    function checkScroll() {
        row.tallest = tallestCard()
        scrollState.check(strip.visible, row.width > 0, row.offset, row.maxOffset)
    }
    // An arrow press: the row moves by one step, within its ends.
    function scrollBy(right) {
        if (row.width <= 0)
            return
        const step = info.scrollStep(row.width, root.sizeFactor)
        const target = info.scrollTarget(row.offset, row.maxOffset, step, right)
        scrolling.stop()
        scrolling.from = row.contentX
        scrolling.to = target - row.leftMargin
        scrolling.start()
    }
    StripScrollState {
        id: scrollState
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
                    - (view.headerInset !== undefined ? view.headerInset : 0)
        view.contentY = Math.max(view.originY, Math.min(top - 24, view.originY + view.contentHeight
                                                        - view.height))
        return true
    }
}

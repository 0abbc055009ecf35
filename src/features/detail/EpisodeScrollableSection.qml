import QtQuick
import Zirv.Ui

// The seasons section's row of episode cards: the shared scrollable row
// (side padding, wheel gliding, hover arrows on desktop widths) with the
// row's height, item extent, arrow step base (w + 16, paged by whole thirds
// that fit the viewport) and arrow centre. `offset` is the scroll position
// from the row's start; `moveTo` puts the row there without animation.
Item {
    id: root
    objectName: "episodeScrollableSection"

    property real rowHeight: 200
    property int itemCount: 0
    property alias model: row.model
    property alias delegate: row.delegate
    property real itemExtent: 252
    property real scrollStep: 256
    property real arrowCenterY: rowHeight / 2
    readonly property alias list: row.list
    readonly property real offset: row.offset
    readonly property real maxOffset: row.maxOffset
    readonly property real sidePadding: row.sidePadding
    readonly property bool canScrollLeft: row.canScrollLeft
    readonly property bool canScrollRight: row.canScrollRight
    // Emitted whenever what the row shows may have moved.
    signal moved()

    function moveTo(offset) {
        row.list.contentX = row.list.originX - row.sidePadding
                            + Math.max(0, Math.min(offset, row.maxOffset))
    }
    function scrollLeft() { row.scrollByArrow(false) }
    function scrollRight() { row.scrollByArrow(true) }

    implicitHeight: rowHeight
    height: rowHeight

    HorizontalScrollableSection {
        id: row
        anchors.fill: parent
        rowHeight: root.rowHeight
        scrollAmount: root.scrollStep
        arrowCenter: root.arrowCenterY
        list.cacheBuffer: root.itemExtent * 2
        list.onContentXChanged: root.moved()
        list.onWidthChanged: root.moved()
        list.onCountChanged: root.moved()
    }
}

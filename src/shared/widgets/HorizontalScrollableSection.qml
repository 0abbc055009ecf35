import QtQuick
import QtQuick.Window
import Zirv.Ui

// The one horizontal row of cards: a ListView of `model` (a count, a list
// model, or an ObjectModel of ready cards) with `delegate`, 16 px of side
// padding on mobile widths and 48 px otherwise, scrolled by dragging, by
// wheel or touchpad steps along its axis (gliding through its own
// SmoothScrollController) and, on desktop widths, by two arrow buttons that
// page by whole card units. Its scrolling stays inside it: nothing around
// the row hears of it.
Item {
    id: section

    property alias model: list.model
    property alias delegate: list.delegate
    // The height of the row (before the TV extra).
    property real rowHeight: 200
    // One click's nominal distance: a third of it is the unit of arrow paging.
    property real scrollAmount: 450
    // From the row's top to the arrows' centre.
    property real arrowCenter: rowHeight / 2
    property bool tvExtraHeight: false
    property real spacing: 0
    readonly property alias list: list
    readonly property alias controller: controller
    readonly property bool hovering: hover.hovered
    // Offsets from the row's start (its side padding in view).
    readonly property real maxOffset: Math.max(0, list.contentWidth + 2 * sidePadding - list.width)
    readonly property real offset: list.contentX - list.originX + sidePadding
    readonly property bool canScrollLeft: offset > 0.5
    readonly property bool canScrollRight: offset < maxOffset - 0.5
    // The window's width; not known (neither mobile nor desktop) until the
    // row is in a window.
    readonly property real _windowWidth: Window.width > 0 ? Window.width : NaN
    readonly property bool showsArrows: ResponsiveUtils.isDesktop(_windowWidth)
    readonly property real sidePadding: ResponsiveUtils.isMobile(_windowWidth) ? 16 : 48

    implicitWidth: 400

    // A row that has not been scrolled starts at its new padding, once the
    // change has settled. A timer of the row's own, so a row destroyed in the
    // meantime runs nothing (a Qt.callLater would still call into it).
    onSidePaddingChanged: keepAtStart.restart()
    Timer {
        id: keepAtStart
        interval: 0
        onTriggered: section._keepAtStart()
    }
    function _keepAtStart() {
        if (!list.moving && list.contentX - list.originX < 0)
            list.contentX = list.originX - sidePadding
    }
    implicitHeight: HorizontalRowRules.rowHeight(rowHeight, ResponsiveUtils.tvMode, tvExtraHeight)

    // An arrow click: the whole units that fit, clamped to the row, animated.
    function scrollByArrow(towardsEnd) {
        if (towardsEnd ? !canScrollRight : !canScrollLeft)
            return
        const step = HorizontalRowRules.arrowStep(scrollAmount, list.width)
        const target = HorizontalRowRules.arrowTarget(offset, step, towardsEnd, maxOffset)
        arrowAnimation.stop()
        arrowAnimation.to = list.originX + target - sidePadding
        arrowAnimation.start()
    }

    ListView {
        id: list
        objectName: "rowList"
        anchors.fill: parent
        orientation: ListView.Horizontal
        clip: !ResponsiveUtils.tvMode
        spacing: section.spacing
        boundsBehavior: Flickable.StopAtBounds
        pressDelay: 0
        leftMargin: section.sidePadding
        rightMargin: section.sidePadding

        WheelHandler {
            orientation: Qt.Horizontal
            onWheel: (event) => controller.wheel(controller.wheelDelta(event.angleDelta,
                                                                        event.pixelDelta))
        }
    }
    SmoothScrollController {
        id: controller
        flickable: list
        orientation: Qt.Horizontal
    }
    FrameAnimation {
        running: controller.gliding
        onTriggered: controller.frame()
    }
    NumberAnimation {
        id: arrowAnimation
        target: list
        property: "contentX"
        duration: HorizontalRowRules.arrowDurationMs
        easing.type: Easing.OutCubic
    }

    HoverHandler {
        id: hover
        enabled: section.showsArrows
    }

    Repeater {
        model: section.showsArrows ? [false, true] : []
        delegate: Rectangle {
            required property bool modelData
            readonly property bool available: modelData ? section.canScrollRight
                                                        : section.canScrollLeft
            objectName: modelData ? "rowArrowRight" : "rowArrowLeft"
            x: modelData ? section.width - 8 - width : 8
            y: section.arrowCenter - 24
            width: 48
            height: 48
            radius: 24
            color: WidgetPalette.arrowDisc
            opacity: section.hovering && available ? 1 : 0
            Behavior on opacity { NumberAnimation { duration: 200 } }

            AppIcon {
                anchors.centerIn: parent
                name: parent.modelData ? "chevronRight" : "chevronLeft"
                size: 28
                color: WidgetPalette.arrowChevron
            }
            TapHandler {
                onTapped: section.scrollByArrow(parent.modelData)
            }
            HoverHandler {
                cursorShape: Qt.PointingHandCursor
            }
        }
    }
}

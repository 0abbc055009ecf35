import QtQuick
import Zirv.Ui

// The standard vertical scrolling body of settings pages, dialogs and
// panels: the child, padded, scrolled by its own SmoothScrollController, so
// that wheel notches glide. The child is as wide as the view less the
// padding and as high as it wants.
Flickable {
    id: view

    default property Item child
    property real leftPadding: 0
    property real topPadding: 0
    property real rightPadding: 0
    property real bottomPadding: 0
    readonly property alias controller: controller

    clip: true
    boundsBehavior: AppScrollBehavior.boundsBehavior(width)
    contentWidth: width
    contentHeight: (child ? child.implicitHeight : 0) + topPadding + bottomPadding
    implicitWidth: (child ? child.implicitWidth : 0) + leftPadding + rightPadding
    implicitHeight: contentHeight

    onChildChanged: {
        if (!child)
            return
        child.parent = view.contentItem
        child.x = Qt.binding(() => view.leftPadding)
        child.y = Qt.binding(() => view.topPadding)
        child.width = Qt.binding(() => view.width - view.leftPadding - view.rightPadding)
        child.height = Qt.binding(() => child.implicitHeight)
    }

    SmoothScrollController {
        id: controller
        flickable: view
        orientation: Qt.Vertical
    }
    WheelHandler {
        orientation: Qt.Vertical
        onWheel: (event) => controller.wheel(controller.wheelDelta(event.angleDelta,
                                                                    event.pixelDelta))
    }
    FrameAnimation {
        running: controller.gliding
        onTriggered: controller.frame()
    }
}

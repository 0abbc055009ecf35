import QtQuick
import Zirv.Ui

// The bottom sheet: the popup surface colour with 16 px top corners and a
// square bottom, no border or shadow, and the drag handle (drawn only) 8 px
// below the top. Children go under the handle.
Item {
    id: root

    default property alias contents: inner.data
    readonly property alias inner: inner
    readonly property real handleArea: PopupGeometry.dragHandleArea()

    Rectangle {
        anchors.fill: parent
        radius: 16
        color: WidgetPalette.surface
    }
    // Squares the bottom corners.
    Rectangle {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: Math.min(parent.height, 16)
        color: WidgetPalette.surface
    }
    Rectangle {
        objectName: "dragHandle"
        anchors.horizontalCenter: parent.horizontalCenter
        y: 8
        width: 40
        height: 4
        radius: 2
        color: WidgetPalette.dragHandle
    }
    Item {
        id: inner
        anchors.fill: parent
        anchors.topMargin: root.handleArea
        clip: true
    }
}

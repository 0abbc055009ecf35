import QtQuick
import Zirv.Ui

// The one look of dialogs, menus and panels: the theme's popup surface, a
// 1 px border, 8 px corners and two soft shadows. Children go inside the
// border.
Item {
    id: root

    default property alias contents: inner.data
    // The inside of the border, where the content lies.
    readonly property alias inner: inner
    readonly property real borderWidth: 1

    SoftShadow {
        anchors.fill: parent
        color: WidgetPalette.shadowFar
        offsetY: 12
        blur: 32
        spread: -8
    }
    SoftShadow {
        anchors.fill: parent
        color: WidgetPalette.shadowNear
        offsetY: 4
        blur: 12
    }
    Rectangle {
        id: face
        objectName: "popupSurfaceFace"
        anchors.fill: parent
        radius: 8
        color: WidgetPalette.surface
        border.width: root.borderWidth
        border.color: WidgetPalette.surfaceBorder
    }
    Item {
        id: inner
        anchors.fill: parent
        anchors.margins: root.borderWidth
        clip: true
    }
}

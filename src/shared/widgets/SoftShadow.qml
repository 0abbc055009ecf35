import QtQuick

// A blurred shadow under a rounded box, drawn as a few widening layers:
// `color` at its full opacity where the blur is densest, offset by
// (offsetX, offsetY) and grown by `spread`.
Item {
    id: root

    property color color: "transparent"
    property real radius: 8
    property real offsetX: 0
    property real offsetY: 0
    property real blur: 8
    property real spread: 0
    readonly property int _layers: 4

    Repeater {
        model: root._layers
        Rectangle {
            readonly property real grow: root.spread + root.blur * (index + 1) / (2 * root._layers)
            x: root.offsetX - grow
            y: root.offsetY - grow
            width: root.width + 2 * grow
            height: root.height + 2 * grow
            radius: root.radius + grow
            color: root.color
            opacity: 1 / root._layers
        }
    }
}

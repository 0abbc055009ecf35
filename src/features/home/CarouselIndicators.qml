import QtQuick
import Zirv.Ui
import Zirv.Home

// One bar per hero item, the shown one long and white; hovering a bar
// widens it, a tap shows its item.
Column {
    id: root
    objectName: "carouselIndicators"
    property HeroCarouselNotifier carousel
    width: 32
    Repeater {
        model: root.carousel ? root.carousel.count : 0
        delegate: Item {
            id: bar
            required property int index
            objectName: "carouselBar" + index
            readonly property bool active: root.carousel.currentIndex % Math.max(1, root.carousel.count) === index
            readonly property bool hovered: hover.hovered
            readonly property real barWidth: active ? 4 : hovered ? 5 : 2
            width: 32
            height: 36
            Rectangle {
                objectName: "bar"
                anchors.right: parent.right
                anchors.rightMargin: 4
                anchors.verticalCenter: parent.verticalCenter
                width: bar.barWidth
                height: bar.active || bar.hovered ? 24 : 16
                radius: 2
                color: bar.active ? HeroPalette.barActive
                     : bar.hovered ? HeroPalette.barHovered : HeroPalette.barIdle
                Behavior on width { NumberAnimation { duration: 200; easing.type: Easing.OutQuad } }
                Behavior on height { NumberAnimation { duration: 200; easing.type: Easing.OutQuad } }
                Behavior on color { ColorAnimation { duration: 200; easing.type: Easing.OutQuad } }
            }
            HoverHandler { id: hover; cursorShape: Qt.PointingHandCursor }
            TapHandler { onTapped: root.carousel.goTo(bar.index) }
        }
    }
}

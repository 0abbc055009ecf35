import QtQuick
import Zirv.Ui

// A skeleton under the sweeping highlight: only the skeleton's shapes are
// painted, in the sweep's colours; its own grey never shows.
Item {
    id: root
    default property alias skeleton: holder.data
    implicitWidth: holder.childrenRect.width
    implicitHeight: holder.childrenRect.height

    Item {
        id: holder
        anchors.fill: parent
        opacity: 0
    }
    ShimmerPainter {
        id: painter
        anchors.fill: parent
        source: holder
        NumberAnimation on phase {
            from: 0
            to: 1
            duration: 1500
            loops: Animation.Infinite
            running: root.visible
        }
    }
    Connections {
        target: Theme
        function onCurrentChanged() { painter.themeChanged() }
    }
}

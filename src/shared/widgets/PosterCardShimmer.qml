import QtQuick

// A 2:3 picture and two text bars, centred, 6 px on either side.
Item {
    id: root
    property real cardWidth: 150
    implicitWidth: cardWidth + 12
    implicitHeight: column.implicitHeight
    Column {
        id: column
        x: 6
        width: root.cardWidth
        spacing: 0
        ShimmerBox { width: root.cardWidth; height: root.cardWidth * 1.5 }
        Item { width: 1; height: 6 }
        ShimmerBox { anchors.horizontalCenter: parent.horizontalCenter; width: root.cardWidth * 0.7; height: 13; radius: 2 }
        Item { width: 1; height: 2 }
        ShimmerBox { anchors.horizontalCenter: parent.horizontalCenter; width: root.cardWidth * 0.4; height: 11; radius: 2 }
    }
}

import QtQuick

// A 16:9 picture and four text bars, left-aligned, 6 px on either side.
Item {
    id: root
    property real cardWidth: 235
    implicitWidth: cardWidth + 12
    implicitHeight: column.implicitHeight
    Column {
        id: column
        x: 6
        width: root.cardWidth
        ShimmerBox { width: root.cardWidth; height: root.cardWidth * 9 / 16 }
        Item { width: 1; height: 8 }
        ShimmerBox { width: root.cardWidth * 0.7; height: 14; radius: 2 }
        Item { width: 1; height: 4 }
        ShimmerBox { width: root.cardWidth * 0.4; height: 11; radius: 2 }
        Item { width: 1; height: 4 }
        ShimmerBox { width: root.cardWidth * 0.9; height: 11; radius: 2 }
        Item { width: 1; height: 2 }
        ShimmerBox { width: root.cardWidth * 0.6; height: 11; radius: 2 }
    }
}

import QtQuick

// The shapes of a skeleton row: a title bar and five cards, each in a slot
// one item wide, so the cards' 12 px margin forms the gap.
Column {
    id: root
    property int itemCount: 5
    property real itemWidth: 150
    property real itemHeight: 225
    Item {
        width: 120 + 32
        height: 20 + 16 + 12
        ShimmerBox { x: 16; y: 16; width: 120; height: 20 }
    }
    Item {
        width: 32 + root.itemCount * root.itemWidth
        height: root.itemHeight + 40
        Row {
            x: 16
            Repeater {
                model: root.itemCount
                CardShimmer {
                    width: root.itemWidth
                    cardWidth: root.itemWidth
                    cardHeight: root.itemHeight
                }
            }
        }
    }
}

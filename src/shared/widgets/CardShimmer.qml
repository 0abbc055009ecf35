import QtQuick

// A box of the given size with 12 px to its right. In a slot narrower than
// width + 12 the box gives way, so the margin stays the gap.
Item {
    id: root
    property real cardWidth: 150
    property real cardHeight: 225
    implicitWidth: cardWidth + 12
    implicitHeight: cardHeight
    ShimmerBox {
        width: Math.max(0, Math.min(root.cardWidth, root.width - 12))
        height: root.cardHeight
    }
}

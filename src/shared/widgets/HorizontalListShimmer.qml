import QtQuick

// A skeleton row under its own sweep.
ShimmerLoading {
    id: root
    property int itemCount: 5
    property real itemWidth: 150
    property real itemHeight: 225
    HorizontalListSkeleton {
        itemCount: root.itemCount
        itemWidth: root.itemWidth
        itemHeight: root.itemHeight
    }
}

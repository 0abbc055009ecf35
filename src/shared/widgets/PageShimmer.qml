import QtQuick

// The skeleton of the home page while its libraries load: the my-media,
// continue-watching and latest rows under one sweep.
ShimmerLoading {
    id: root
    objectName: "pageShimmer"
    Flickable {
        width: root.width
        height: root.height
        contentWidth: width
        contentHeight: column.implicitHeight
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        Column {
            id: column
            spacing: 24
            HorizontalListSkeleton { itemWidth: 235; itemHeight: 132 }
            HorizontalListSkeleton { itemWidth: 145; itemHeight: 218 }
            HorizontalListSkeleton { itemWidth: 150; itemHeight: 225 }
        }
    }
}

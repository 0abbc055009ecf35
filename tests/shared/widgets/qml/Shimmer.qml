import QtQuick
import Zirv.Ui

Item {
    width: 400
    height: 300
    // Two boxes with a gap between them, painted by a painter at a fixed phase.
    Item {
        id: skeleton
        objectName: "skeleton"
        width: 400
        height: 100
        opacity: 0
        ShimmerBox { x: 0; width: 100; height: 100 }
        ShimmerBox { x: 200; width: 100; height: 100; radius: 0 }
    }
    ShimmerPainter {
        objectName: "painter"
        width: 400
        height: 100
        source: skeleton
        phase: 0.5
    }
    ShimmerLoading {
        objectName: "loading"
        y: 120
        width: 400
        height: 100
        ShimmerBox { width: 50; height: 50 }
    }
    BackdropCardShimmer { objectName: "backdrop"; cardWidth: 320 }
    RatioCardShimmer { objectName: "ratio"; aspectRatio: 2 / 3; cardWidth: 100 }
    PosterCardShimmer { objectName: "poster"; cardWidth: 150 }
    HorizontalListShimmer { objectName: "row"; itemWidth: 145; itemHeight: 218 }
}

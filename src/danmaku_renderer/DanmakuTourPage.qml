import QtQuick
import Zirv.DanmakuRenderer

// What the screenshot tour pushes to show the comment renderer: the view on
// black with its fixture, paused at tick 3,000.
Rectangle {
    id: page
    objectName: "danmakuTourPage"
    color: "black"

    DanmakuTourScript {
        id: tour
        target: page
    }

    // Shown once every comment of the scene is drawn.
    Item {
        objectName: "danmakuTourSettled"
        visible: tour.settled
        width: 1
        height: 1
    }

    Component.onCompleted: Qt.callLater(() => tour.run())
}

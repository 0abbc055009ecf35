import QtQuick
import Zirv.Ui

// The root stack with one page, and the in-app player page to push over it.
Item {
    id: host
    width: 1280
    height: 800

    readonly property alias stack: stack

    function pushPlayer() {
        return stack.pushRoute(playerPage, {}, PageTransitions.EnterPlayer)
    }

    RouteStack {
        id: stack
        anchors.fill: parent
        initialItem: Rectangle { color: "black" }
    }
    Component {
        id: playerPage
        Rectangle {
            objectName: "playerPage"
            color: "white"
        }
    }
}

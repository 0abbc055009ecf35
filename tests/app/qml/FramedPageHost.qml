import QtQuick
import Zirv
import Zirv.Ui
import Zirv.Frame

// The root stack as the root view keeps it, with the page under test pushed
// two pages deep (so the header's back button has somewhere to go back to):
// "detail", "person" or "episodes".
Item {
    id: host
    width: 1280
    height: 800

    property string page: "detail"
    property string itemId
    readonly property alias stack: stack

    RouteStack {
        id: stack
        anchors.fill: parent
        focus: true
        initialItem: Item {}
        Component.onCompleted: Qt.callLater(() => {
            stack.push(between)
            stack.push(host.page === "detail" ? detail : host.page === "person" ? person : episodes)
        })
    }
    RouteStackObserver {
        stack: stack
    }
    Binding { target: FrameRoutes; property: "navigator"; value: stack }

    Component {
        id: between
        Item { objectName: "pageBetween" }
    }
    Component {
        id: detail
        DetailRoute { itemId: host.itemId }
    }
    Component {
        id: person
        PersonRoute { personId: host.itemId }
    }
    Component {
        id: episodes
        EpisodesRoute { seriesId: host.itemId }
    }
}

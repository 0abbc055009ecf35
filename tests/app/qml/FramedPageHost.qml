import QtQuick
import Zirv
import Zirv.Ui
import Zirv.Frame
import Zirv.Home

// The root stack as the root view keeps it, with the page under test pushed
// two pages deep (so the header's back button has somewhere to go back to):
// "detail", "person", "episodes" or "resume" (the resume history); "home" is
// the first page itself, in the frame's logo header with its two tabs.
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
        initialItem: host.page === "home" ? home : first
        Component.onCompleted: Qt.callLater(() => {
            if (host.page === "home")
                return
            stack.push(between)
            stack.push(host.page === "detail" ? detail : host.page === "person" ? person
                       : host.page === "resume" ? resume : episodes)
        })
    }
    RouteStackObserver {
        stack: stack
    }
    Binding { target: FrameRoutes; property: "navigator"; value: stack }

    Component {
        id: first
        Item {}
    }
    Component {
        id: home
        AppLayout {
            objectName: "homeFrame"
            headerMode: "logo"
            currentRoute: "home"
            tabs: [qsTrId("shortcutSpecialHome"), qsTrId("shortcutSpecialFavorites")]

            HomePage {
                anchors.fill: parent
                framed: true
            }
        }
    }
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
    Component {
        id: resume
        ResumeHistoryRoute {}
    }
}

import QtQuick
import Zirv.Ui
import Zirv.Frame

// The app frame as the root view shows the home page: on the root stack, in
// place of a page that had the focus.
Item {
    id: host
    width: 1920
    height: 1080

    property string headerMode: "logo"
    readonly property var frame: stack.currentItem

    RouteStack {
        id: stack
        anchors.fill: parent
        focus: true
        initialItem: FocusScope {
            focus: true
            TvFocusHighlight {
                objectName: "previousPage"
                autofocus: true
                Item { width: 100; height: 40 }
            }
        }
        Component.onCompleted: Qt.callLater(() => {
            stack.clear()
            stack.push(framePage)
        })
    }
    Component {
        id: framePage
        AppLayout {
            objectName: "frame"
            headerMode: host.headerMode
            title: "Page"
            currentRoute: "home"
            tabs: ["Home", "Favorites"]
        }
    }
}

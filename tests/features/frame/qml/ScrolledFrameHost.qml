import QtQuick
import Zirv.Ui
import Zirv.Frame

// The app frame over a plain body: drawn under the header or below it,
// scrolled or at its start, and on a phone-width window with three pages.
Item {
    id: host
    width: 1280
    height: 800

    property bool extendBody: false
    property bool bodyScrolled: false
    property bool phonePages: false
    readonly property real toastInset: FrameRoutes.bottomInset
    readonly property alias frame: layout

    AppLayout {
        id: layout
        objectName: "frame"
        anchors.fill: parent
        headerMode: "logo"
        currentRoute: "home"
        tabs: ["Home", "Favorites"]
        extendBody: host.extendBody
        bodyScrolled: host.bodyScrolled
        mobilePages: host.phonePages ? [page, page, page] : []
        // The body: a bright page that shows where the header has no fill.
        Rectangle {
            anchors.fill: parent
            color: "#ffffff"
        }
    }
    Component {
        id: page
        Rectangle { color: "#ffffff" }
    }
}

import QtQuick
import Zirv.Ui
import Zirv.Frame

// The app frame over an empty page, the size of the window.
Item {
    width: 1280
    height: 800

    AppLayout {
        objectName: "frame"
        anchors.fill: parent
        title: "Page"
        currentRoute: "home"
    }
}

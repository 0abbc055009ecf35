import QtQuick
import Zirv.Home
import Zirv.Ui

// The standard list under a showcase whose height the test changes (as the
// phone banner grows by its dots when its items arrive).
Item {
    width: 400
    height: 700
    property real showcaseHeight: 100
    HomeContentViewModel {
        id: content
        objectName: "content"
    }
    StandardContent {
        objectName: "list"
        anchors.fill: parent
        content: content
        showcase: Component {
            Rectangle {
                objectName: "showcase"
                width: 400
                height: showcaseHeight
                color: "steelblue"
            }
        }
    }
}

import QtQuick
import QtQuick.Controls
import Zirv.Home
import Zirv.Ui

// The home rows under a modal dialog whose one wide button lies over the
// cards: counts what reaches the rows, the page's keys and the button.
Item {
    id: host
    width: 1280
    height: 800

    property int itemTaps: 0
    property int pageKeys: 0
    property int buttonTaps: 0

    function openDialog() {
        ZirvPopup.show(dialogBody, host, { width: 1240, objectName: "modalDialog" })
    }
    // A control of the page that takes the focus back while the dialog is open.
    function focusPage() {
        page.forceActiveFocus()
    }

    HomeContentViewModel {
        id: content
        objectName: "content"
        onMediaTap: host.itemTaps += 1
        onPlayTap: host.itemTaps += 1
    }
    FocusScope {
        id: page
        anchors.fill: parent
        focus: true
        Keys.onPressed: (event) => {
            host.pageKeys += 1
            event.accepted = true
        }
        StandardContent {
            objectName: "list"
            anchors.fill: parent
            content: content
        }
    }
    ToastLayer {
        parent: Overlay.overlay ? Overlay.overlay.parent : host
        z: Overlay.overlay ? Overlay.overlay.z + 1 : 0
        anchors.fill: parent
    }

    Component {
        id: dialogBody
        Item {
            implicitWidth: 1200
            implicitHeight: 680
            TvFocusableButton {
                objectName: "dialogButton"
                onTap: host.buttonTaps += 1
                Rectangle {
                    width: 1200
                    height: 680
                    color: Theme.accentColor
                }
            }
        }
    }
}

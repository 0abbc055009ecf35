import QtQuick
import Zirv.Ui

// The current backdrop picture of the backdrop state, full size: a change of
// the current picture cross-fades over 800 ms (the incoming one eases out,
// the outgoing one eases in). Without pictures it draws nothing.
Item {
    id: root

    readonly property string currentAddress: Backdrops.currentImageUrl
    // Which of the two pictures is in front.
    property bool frontIsFirst: true
    property bool started: false

    visible: Backdrops.images.length > 0

    BackdropLease {}

    function show(address) {
        if (!started) {
            first.address = address
            started = true
            return
        }
        const front = frontIsFirst ? first : second
        if (front.address === address)
            return
        const back = frontIsFirst ? second : first
        back.address = address
        frontIsFirst = !frontIsFirst
    }

    onCurrentAddressChanged: show(currentAddress)
    Component.onCompleted: if (Backdrops.images.length > 0) show(currentAddress)

    BackdropPicture {
        id: first
        objectName: "backdropFirst"
        anchors.fill: parent
        opacity: root.frontIsFirst ? 1 : 0
        Behavior on opacity {
            enabled: root.started
            NumberAnimation {
                duration: 800
                easing.type: root.frontIsFirst ? Easing.OutCubic : Easing.InCubic
            }
        }
    }
    BackdropPicture {
        id: second
        objectName: "backdropSecond"
        anchors.fill: parent
        opacity: root.frontIsFirst ? 0 : 1
        Behavior on opacity {
            enabled: root.started
            NumberAnimation {
                duration: 800
                easing.type: root.frontIsFirst ? Easing.InCubic : Easing.OutCubic
            }
        }
    }
}

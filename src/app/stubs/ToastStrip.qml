import QtQuick
import Zirv.Ui

// The error toast until the shared toast queue exists: one line at the bottom
// edge, shown for three seconds.
Rectangle {
    id: strip
    objectName: "toastStrip"
    property alias text: label.text

    function show(message) {
        label.text = message
        strip.opacity = 1
        hideTimer.restart()
    }

    anchors.horizontalCenter: parent.horizontalCenter
    anchors.bottom: parent.bottom
    anchors.bottomMargin: 48
    width: Math.min(label.implicitWidth + 40, parent.width - 32)
    height: label.implicitHeight + 20
    radius: height / 2
    color: Theme.current.surfaceContainerHighest
    border.color: Theme.current.error
    opacity: 0
    visible: opacity > 0
    Behavior on opacity { NumberAnimation { duration: 200 } }

    Text {
        id: label
        objectName: "toastText"
        anchors.centerIn: parent
        width: Math.min(implicitWidth, strip.parent.width - 72)
        elide: Text.ElideRight
        color: Theme.current.onSurface
        font.family: Theme.font.family
        font.pixelSize: 14 * Theme.textScale
    }

    Timer {
        id: hideTimer
        interval: 3000
        onTriggered: strip.opacity = 0
    }
}

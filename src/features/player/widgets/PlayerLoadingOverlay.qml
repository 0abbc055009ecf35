import QtQuick
import Zirv.Player
import Zirv.Ui

// The whole page while the media opens: a spinner in a dark box, with the
// buffering text only while it is to be shown.
Item {
    id: root

    property bool showBufferingText: false
    property string bufferingText: ""
    // 1.25 in TV mode.
    property real sizeScale: 1

    Rectangle {
        objectName: "playerLoadingBox"
        anchors.centerIn: parent
        width: content.width + 2 * PlayerOverlayLook.boxPadding * root.sizeScale
        height: content.height + 2 * PlayerOverlayLook.boxPadding * root.sizeScale
        radius: PlayerOverlayLook.boxRadius * root.sizeScale
        color: PlayerOverlayLook.box

        Column {
            id: content
            anchors.centerIn: parent
            spacing: PlayerOverlayLook.boxTextGap * root.sizeScale

            CircularSpinner {
                anchors.horizontalCenter: parent.horizontalCenter
                size: PlayerOverlayLook.spinnerSize * root.sizeScale
                stroke: PlayerOverlayLook.spinnerStroke * root.sizeScale
                color: Theme.accentColor
            }
            Text {
                objectName: "playerLoadingText"
                visible: root.showBufferingText
                anchors.horizontalCenter: parent.horizontalCenter
                color: PlayerOverlayLook.boxText
                font.family: Theme.font.family
                font.pixelSize: 12 * root.sizeScale
                text: root.bufferingText
            }
        }
    }
}

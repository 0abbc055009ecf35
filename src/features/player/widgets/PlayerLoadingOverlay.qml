import QtQuick
import Zirv.Player
import Zirv.Ui

// The whole page while the media opens: a spinner in a dark box, with the
// buffering text only while it is to be shown.
Item {
    id: root

    property bool showBufferingText: false
    property string bufferingText: ""

    Rectangle {
        objectName: "playerLoadingBox"
        anchors.centerIn: parent
        width: content.width + 2 * PlayerOverlayLook.boxPadding
        height: content.height + 2 * PlayerOverlayLook.boxPadding
        radius: PlayerOverlayLook.boxRadius
        color: PlayerOverlayLook.box

        Column {
            id: content
            anchors.centerIn: parent
            spacing: PlayerOverlayLook.boxTextGap

            CircularSpinner {
                anchors.horizontalCenter: parent.horizontalCenter
                size: PlayerOverlayLook.spinnerSize
                stroke: PlayerOverlayLook.spinnerStroke
                color: Theme.accentColor
            }
            Text {
                objectName: "playerLoadingText"
                visible: root.showBufferingText
                anchors.horizontalCenter: parent.horizontalCenter
                color: PlayerOverlayLook.boxText
                font.family: Theme.font.family
                font.pixelSize: 12
                text: root.bufferingText
            }
        }
    }
}

import QtQuick
import Zirv.Player
import Zirv.Ui

// The engine's current text subtitle line, drawn by the app in the track
// state's style at the bottom of the picture.
Item {
    id: root

    property string text: ""
    property real fontSize: 24
    property string textColor: ""
    property string backgroundColor: ""
    property real bottomPadding: 0

    Rectangle {
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: root.bottomPadding
        width: line.implicitWidth + 12
        height: line.implicitHeight + 4
        radius: 2
        color: root.backgroundColor
        visible: root.text !== ""

        Text {
            id: line
            objectName: "playerSubtitleLine"
            anchors.centerIn: parent
            width: Math.min(implicitWidth, root.width * 0.9)
            text: root.text
            color: root.textColor
            font.family: Theme.font.family
            font.pixelSize: root.fontSize
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            style: Text.Outline
            styleColor: PlayerOverlayLook.picture
        }
    }
}

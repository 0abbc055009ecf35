import QtQuick
import Zirv.Player
import Zirv.Ui

// The engine's current text subtitle line, drawn by the app in the track
// state's style inside the padding the subtitle service placed it in. One
// Text and its own style: the line changes often and is drawn over video.
Item {
    id: root

    property string text: ""
    property real fontSize: 24
    property string textColor: ""
    property string backgroundColor: ""
    property real lineHeight: 1
    // Text.style's value and its colour.
    property int textStyle: Text.Normal
    property string styleColor: ""
    property real leftPadding: 0
    property real rightPadding: 0
    property real bottomPadding: 0

    Rectangle {
        anchors.fill: line
        anchors.leftMargin: -6
        anchors.rightMargin: -6
        anchors.topMargin: -2
        anchors.bottomMargin: -2
        radius: 2
        color: root.backgroundColor
        visible: root.text !== ""
    }

    Text {
        id: line
        objectName: "playerSubtitleLine"
        x: root.leftPadding + (root.width - root.leftPadding - root.rightPadding - width) / 2
        anchors.bottom: parent.bottom
        anchors.bottomMargin: root.bottomPadding
        width: Math.min(implicitWidth, root.width - root.leftPadding - root.rightPadding)
        text: root.text
        color: root.textColor
        font.family: Theme.font.family
        font.pixelSize: root.fontSize
        lineHeight: root.lineHeight
        lineHeightMode: Text.ProportionalHeight
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.WordWrap
        style: root.textStyle
        styleColor: root.styleColor
    }
}

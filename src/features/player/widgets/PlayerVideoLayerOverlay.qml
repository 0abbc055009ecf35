import QtQuick
import Zirv.Player

// The video layer: the engine's picture centred on black, fitted as the
// page says ("contain", "cover" or "fill"), with the text subtitle line over
// it. It reports once its render context draws, so the page can open.
Rectangle {
    id: root

    property var engine: null
    property string fit: "contain"
    property bool subtitleVisible: false
    property string subtitleText: ""
    property real subtitleFontSize: 24
    property string subtitleColor: ""
    property string subtitleBackground: ""
    property real subtitleLineHeight: 1
    property int subtitleTextStyle: Text.Normal
    property string subtitleStyleColor: ""
    property real subtitleLeftPadding: 0
    property real subtitleRightPadding: 0
    property real subtitleBottomPadding: 0
    readonly property alias attached: video.attached
    signal videoOutputReady()
    signal firstFrameDrawn()

    color: PlayerOverlayLook.picture

    PlayerVideoItem {
        id: video
        objectName: "playerVideo"
        anchors.fill: parent
        engine: root.engine
        fit: root.fit
        onAttachedChanged: if (attached) root.videoOutputReady()
        onFirstFrameDrawn: root.firstFrameDrawn()
    }

    PlayerSubtitleOverlay {
        anchors.fill: parent
        visible: root.subtitleVisible && root.subtitleText !== ""
        text: root.subtitleText
        fontSize: root.subtitleFontSize
        textColor: root.subtitleColor
        backgroundColor: root.subtitleBackground
        lineHeight: root.subtitleLineHeight
        textStyle: root.subtitleTextStyle
        styleColor: root.subtitleStyleColor
        leftPadding: root.subtitleLeftPadding
        rightPadding: root.subtitleRightPadding
        bottomPadding: root.subtitleBottomPadding
    }
}

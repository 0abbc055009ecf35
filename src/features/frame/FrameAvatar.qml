import QtQuick
import QtQuick.Window
import Zirv.Ui
import Zirv.Frame

// A round avatar of `radius` on the neutral surface: the picture at
// `imageUrl`, or the initial letter of `userName` while it loads, when it
// fails and without one.
Item {
    id: root

    property string imageUrl
    property string userName
    property real radius: 14
    // -1 for a circle, else the corner radius of a rounded square.
    property real cornerRadius: -1
    property color fill: Theme.current.surfaceContainerHighest
    property color letterColor: Theme.current.textPrimary
    property real letterSize: radius * 0.6
    property int letterWeight: Font.DemiBold
    readonly property bool pictureShown: picture.ready

    implicitWidth: radius * 2
    implicitHeight: radius * 2

    Rectangle {
        anchors.fill: parent
        radius: root.cornerRadius < 0 ? width / 2 : root.cornerRadius
        color: root.fill
    }
    Text {
        objectName: "avatarInitial"
        anchors.centerIn: parent
        visible: !root.pictureShown
        text: FrameRules.initialOf(root.userName)
        color: root.letterColor
        font.family: Theme.font.family
        font.pixelSize: Math.max(1, root.letterSize)
        font.weight: root.letterWeight
    }
    RoundPicture {
        id: picture
        anchors.fill: parent
        imageUrl: root.imageUrl
        cornerRadius: root.cornerRadius
        decodeWidth: Math.ceil(root.width * Screen.devicePixelRatio)
    }
}

import QtQuick
import Zirv.Ui
import Zirv.Auth

// The light at a server icon's corner: green and pulsing for the caller's
// current server (opacity from 0.3 to 1.0 and back, 1,300 ms each way),
// a faint steady white otherwise.
Item {
    id: light

    property bool isActive: false
    // The dialog's surface, for the light's rim.
    property color rimColor: WidgetPalette.surface

    width: 9
    height: 9

    SoftShadow {
        anchors.fill: parent
        visible: light.isActive
        radius: width / 2
        blur: 5
        color: AuthStyle.statusGlow
        opacity: dot.opacity
    }
    Rectangle {
        id: dot
        objectName: "statusLight"
        anchors.fill: parent
        radius: width / 2
        color: light.isActive ? AuthStyle.brandGreen : AuthStyle.statusIdle
        border.width: 1
        border.color: light.rimColor
        opacity: 1.0

        SequentialAnimation on opacity {
            id: pulse
            running: light.isActive
            loops: Animation.Infinite
            NumberAnimation { from: 0.3; to: 1.0; duration: 1300; easing.type: Easing.InOutQuad }
            NumberAnimation { from: 1.0; to: 0.3; duration: 1300; easing.type: Easing.InOutQuad }
            onRunningChanged: if (!running) dot.opacity = 1.0
        }
    }
}

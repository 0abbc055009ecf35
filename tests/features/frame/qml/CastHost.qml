import QtQuick
import Zirv.Ui
import Zirv.Frame

// The cast button at the right of a header-high bar.
Item {
    width: 1280
    height: 800

    Rectangle {
        width: parent.width
        height: 64
        color: WidgetPalette.surface

        PlayOnDeviceDropdown {
            anchors.right: parent.right
            anchors.rightMargin: 80
            anchors.verticalCenter: parent.verticalCenter
        }
    }
}

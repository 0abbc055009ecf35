import QtQuick
import Zirv.Ui
import Zirv.Frame

// The play-on-device menu button's place in the header; the menu itself
// comes with the play-on-device issue.
Item {
    objectName: "playOnDeviceDropdown"
    property color color: FrameRules.headerIcon
    implicitWidth: 0
    implicitHeight: 0
}

import QtQuick
import Zirv.Ui

// The play-on-device menu button's place in the header; the menu itself
// comes with the play-on-device issue.
Item {
    objectName: "playOnDeviceDropdown"
    property color color: FrameRules.headerIcon
    implicitWidth: 0
    implicitHeight: 0
}

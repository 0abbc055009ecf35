import QtQuick
import Zirv.Ui

// Stands in for the bar of the session played on another device.
Rectangle {
    objectName: "playOnDeviceBar"
    implicitHeight: 64
    color: Theme.current.surface
    visible: false
}

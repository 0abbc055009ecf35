import QtQuick

// Stands in for the bar of the session played on another device.
Rectangle {
    objectName: "playOnDeviceBar"
    implicitHeight: 64
    color: "#1E1E1E"
    visible: false
}

import QtQuick
import QtQuick.Window

Window {
    id: root
    width: 1280
    height: 800
    visible: true
    color: "black"
    flags: Qt.Window | Qt.FramelessWindowHint
    title: "Zirv"
}

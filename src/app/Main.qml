import QtQuick
import QtQuick.Window

// The root window; start-up (src/app/startup.cpp) sizes, centres and shows it.
Window {
    id: root
    width: 1280
    height: 800
    visible: false
    color: "black"
    flags: Qt.Window | Qt.FramelessWindowHint
    title: "Zirv"
}

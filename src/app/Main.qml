import QtQuick
import QtQuick.Window
import Zirv.Ui

// The root window; start-up (src/app/startup.cpp) sizes, centres and shows it.
Window {
    id: root
    width: 1280
    height: 800
    visible: false
    color: "black"
    flags: Qt.Window | Qt.FramelessWindowHint
    title: "Zirv"
    // Keeps the app-wide scope alive for every page below.
    readonly property var appScope: AppScope
}

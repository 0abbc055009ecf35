import QtQuick

// Stands in for the page of a later issue.
Rectangle {
    objectName: "settingsPage"
    color: "#121212"
    Text {
        anchors.centerIn: parent
        text: "SettingsPage"
        color: "#B3FFFFFF"
        font.family: "MiSans, sans-serif"
        font.pixelSize: 20
    }
}

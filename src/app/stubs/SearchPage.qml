import QtQuick

// Stands in for the page of a later issue.
Rectangle {
    objectName: "searchPage"
    color: "#121212"
    Text {
        anchors.centerIn: parent
        text: "SearchPage"
        color: "#B3FFFFFF"
        font.family: "MiSans, sans-serif"
        font.pixelSize: 20
    }
}

import QtQuick

// Stands in for the page of a later issue.
Rectangle {
    objectName: "homePage"
    color: "#121212"
    Text {
        anchors.centerIn: parent
        text: "HomePage"
        color: "#B3FFFFFF"
        font.family: "MiSans, sans-serif"
        font.pixelSize: 20
    }
}

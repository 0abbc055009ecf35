import QtQuick

// Stands in for the login page until the sign-in issue: the logo and the
// product's name.
Rectangle {
    objectName: "loginPage"
    color: "#121212"

    Column {
        anchors.centerIn: parent
        spacing: 20
        ZirvLogo {
            anchors.horizontalCenter: parent.horizontalCenter
        }
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: "Zirv"
            color: "white"
            font.family: "MiSans, sans-serif"
            font.pixelSize: 40
            font.weight: Font.DemiBold
        }
    }
}

import QtQuick
import Zirv.Ui

// Stands in for the login page until the sign-in issue: the logo and the
// product's name over the theme's background.
Rectangle {
    objectName: "loginPage"
    color: Theme.background === "none" ? Theme.current.scaffoldBackground : "transparent"

    Column {
        anchors.centerIn: parent
        spacing: 20 * Theme.textScale
        ZirvLogo {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 96 * Theme.textScale
            height: width
        }
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: "Zirv"
            color: Theme.current.textPrimary
            font.family: Theme.font.family
            font.pixelSize: 40 * Theme.textScale
            font.weight: Font.DemiBold
        }
    }
}

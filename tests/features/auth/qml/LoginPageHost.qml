import QtQuick
import Zirv.Auth

Item {
    width: 1920
    height: 1080

    LoginPage {
        objectName: "page"
        anchors.fill: parent
    }
}

import QtQuick
import Zirv.Home
import Zirv.Ui

Item {
    width: 800
    height: 600
    HomeContentViewModel {
        id: content
        objectName: "content"
    }
    StandardContent {
        objectName: "list"
        anchors.fill: parent
        content: content
    }
}

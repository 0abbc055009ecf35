import QtQuick
import Zirv.Home
import Zirv.Ui

Item {
    width: 800
    height: 600
    FavoritesContent {
        objectName: "favorites"
        anchors.fill: parent
        shown: true
    }
}

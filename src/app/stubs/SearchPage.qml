import QtQuick
import Zirv.Ui

// Stands in for the page of a later issue.
Rectangle {
    objectName: "searchPage"
    color: Theme.background === "none" ? Theme.current.scaffoldBackground : "transparent"
    Text {
        anchors.centerIn: parent
        text: "SearchPage"
        color: Theme.current.textSecondary
        font.family: Theme.font.family
        font.pixelSize: 20 * Theme.textScale
    }
}

import QtQuick
import Zirv.Ui

// The small label chip of the season header.
Rectangle {
    property alias label: text.text
    objectName: "metaChip"
    implicitWidth: text.implicitWidth + 16
    implicitHeight: text.implicitHeight + 6
    radius: 6
    color: Theme.darkDivider
    Text {
        id: text
        anchors.centerIn: parent
        color: DarkContentScope.contentTextSecondary
        font.pixelSize: Math.round(12 * Theme.textScale)
    }
}

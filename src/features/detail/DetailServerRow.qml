import QtQuick
import Zirv.Detail

// The server an item of another server's search results comes from: a
// 16-px server icon, 6 px, and its name in small grey text.
Row {
    property string serverName

    objectName: "detailServerRow"
    spacing: 6
    DetailIcon {
        anchors.verticalCenter: parent.verticalCenter
        kind: "server"
        color: DetailStyle.serverIcon
        width: 16
        height: 16
    }
    Text {
        anchors.verticalCenter: parent.verticalCenter
        text: parent.serverName
        color: DetailStyle.serverText
        font.pixelSize: 12
    }
}

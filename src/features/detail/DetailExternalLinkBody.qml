import QtQuick
import Zirv.Ui
import Zirv.Detail

// The body of the external-links dialog: the link's name, then a dark box
// with the address (13 px, at most two lines) and a copy icon that puts the
// address on the clipboard and leaves the dialog open.
Column {
    id: root
    objectName: "detailExternalLinkBody"

    property string name
    property string url
    property DetailLinkActions links

    spacing: 12

    Text {
        width: root.width
        text: root.name
        color: DetailStyle.titleText
        font.pixelSize: 16
        wrapMode: Text.Wrap
    }
    Rectangle {
        width: root.width
        height: Math.max(44, address.implicitHeight + 20)
        radius: 8
        color: DetailStyle.linkBox
        Text {
            id: address
            objectName: "detailExternalLinkUrl"
            anchors.left: parent.left
            anchors.leftMargin: 12
            anchors.right: copy.left
            anchors.rightMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            text: root.url
            color: DetailStyle.softText
            font.pixelSize: 13
            wrapMode: Text.WrapAnywhere
            maximumLineCount: 2
            elide: Text.ElideRight
        }
        Item {
            id: copy
            objectName: "detailExternalLinkCopy"
            anchors.right: parent.right
            anchors.rightMargin: 6
            anchors.verticalCenter: parent.verticalCenter
            width: 32
            height: 32
            DetailIcon {
                anchors.centerIn: parent
                kind: "copy"
                color: copyArea.containsMouse ? DetailStyle.titleText : DetailStyle.softText
                width: 18
                height: 18
            }
            TvFocusHighlight {
                anchors.fill: parent
                borderRadius: 16
                onPressed: root.links.copy(root.url)
            }
            MouseArea {
                id: copyArea
                anchors.fill: parent
                hoverEnabled: true
                cursorShape: Qt.PointingHandCursor
                onClicked: root.links.copy(root.url)
            }
        }
    }
}

import QtQuick

// Until the player feature's page is linked in.
Rectangle {
    objectName: "playerPage"
    property var args: ({})
    color: "black"
    Text {
        anchors.centerIn: parent
        color: "white"
        text: "itemId: " + (root.args.itemId || "")
        id: root
    }
}

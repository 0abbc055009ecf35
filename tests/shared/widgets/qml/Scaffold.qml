import QtQuick
import Zirv.Ui

// An empty page on a scaffold; the test sets loadBackdrops before it shows.
Item {
    id: root
    width: 400
    height: 300
    property bool loadBackdrops: false

    BackdropScaffold {
        objectName: "scaffold"
        anchors.fill: parent
        loadBackdrops: root.loadBackdrops
        itemTypes: ["Movie"]
        Item {
            objectName: "page"
            anchors.fill: parent
        }
    }
}

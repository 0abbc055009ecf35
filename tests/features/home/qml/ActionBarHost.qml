import QtQuick
import Zirv.Ui

Item {
    id: host
    width: 1000
    height: 600
    // What the actions received, last first.
    property var lastRect: undefined
    property string lastAction: ""
    property var launched: []
    property bool withActions: false
    MediaActionBar {
        objectName: "bar"
        y: 40
        width: parent.width
        totalCount: 12
        sortLabel: "Name"
        sortOrder: "Ascending"
        sort: host.withActions ? (rect) => { host.lastAction = "sort"; host.lastRect = rect } : null
        playAll: host.withActions ? () => { host.lastAction = "play" } : null
    }
    Column {
        y: 200
        width: parent.width
        ExternalPlayerChips {
            objectName: "chips"
            launch: (player) => { host.launched = host.launched.concat([player.name]) }
        }
    }
}

import QtQuick
import Zirv.Ui
import Zirv.Frame

// Three rows of the user-switch dialog; the middle one is the signed-in user's.
Item {
    id: host
    width: 800
    height: 600

    property int chosen: -1

    TvFocusGroup {
        anchors.fill: parent
        Column {
            width: 400
            Repeater {
                model: [{ name: "ben", current: false }, { name: "alice", current: true },
                        { name: "carol", current: false }]
                UserSwitchRow {
                    required property var modelData
                    width: 400
                    name: modelData.name
                    imageUrl: ""
                    hasPassword: false
                    isCurrent: modelData.current
                    onChosen: host.chosen = index
                }
            }
        }
    }
}

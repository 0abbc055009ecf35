import QtQuick
import Zirv.Ui

// A row of two buttons in a group that may hold arrows; what the group
// leaves reaches the page around it.
Item {
    id: page
    width: 600
    height: 200
    property int held: Qt.Horizontal | Qt.Vertical
    property var leftOver: []
    focus: true

    Keys.onPressed: (event) => { page.leftOver = page.leftOver.concat([event.key]) }

    TvFocusGroup {
        objectName: "group"
        anchors.fill: parent
        heldArrows: page.held
        Row {
            spacing: 10
            TvFocusHighlight {
                objectName: "first"
                Rectangle { width: 100; height: 40 }
            }
            TvFocusHighlight {
                objectName: "last"
                Rectangle { width: 100; height: 40 }
            }
        }
    }
}

import QtQuick
import QtQuick.Controls
import Zirv.Ui
import Zirv.Home

// Stands in for a page of a later issue (detail, library, favourites group,
// person, resume history, my media): its name and the arguments it was
// opened with, and a way back.
Rectangle {
    id: root
    property string pageName
    property var lines: []
    signal returned()
    objectName: pageName + "StandIn"
    color: Theme.current.scaffoldBackground
    StackView.onRemoved: root.returned()

    Column {
        anchors.centerIn: parent
        spacing: 12
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: root.pageName
            color: Theme.current.textPrimary
            font.family: Theme.font.family
            font.pixelSize: Math.round(22 * Theme.textScale)
        }
        Repeater {
            model: root.lines
            Text {
                required property string modelData
                anchors.horizontalCenter: parent.horizontalCenter
                text: modelData
                color: Theme.current.textSecondary
                font.family: Theme.font.family
                font.pixelSize: Math.round(14 * Theme.textScale)
            }
        }
        Button {
            objectName: "standInBack"
            anchors.horizontalCenter: parent.horizontalCenter
            text: "←"
            onClicked: root.StackView.view.pop()
        }
    }
}

import QtQuick
import Zirv.Ui
import Zirv.Detail

// The continue-watching line: the title of what resumes, a bar 200 wide
// with its percentage and the time left. `line` is the page's
// continueWatching ({} draws nothing).
Column {
    id: root
    objectName: "detailContinueWatching"

    property var line: ({})
    property bool compact: false
    readonly property bool shows: line && line.title !== undefined

    visible: shows
    spacing: compact ? 6 : 8
    topPadding: shows ? 12 : 0

    Text {
        objectName: "detailContinueWatchingTitle"
        width: Math.min(implicitWidth, root.parent ? root.parent.width : implicitWidth)
        text: root.shows ? root.line.title : ""
        color: DetailStyle.softText
        font.pixelSize: root.compact ? 13 : 14
        elide: Text.ElideRight
    }
    Row {
        spacing: 10
        Rectangle {
            objectName: "detailContinueWatchingBar"
            anchors.verticalCenter: parent.verticalCenter
            width: 200
            height: 4
            radius: 2
            color: DetailStyle.progressTrack
            Rectangle {
                width: parent.width * Math.max(0, Math.min(1, root.shows ? root.line.percentage / 100 : 0))
                height: parent.height
                radius: 2
                color: Theme.accentColor
            }
        }
        Text {
            objectName: "detailRemaining"
            anchors.verticalCenter: parent.verticalCenter
            visible: text !== ""
            text: root.shows ? root.line.remaining : ""
            color: DetailStyle.greyText
            font.pixelSize: root.compact ? 12 : 13
        }
    }
}

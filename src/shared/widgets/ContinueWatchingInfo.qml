import QtQuick
import Zirv.Ui

// Where the user stopped in an item: its title, a progress bar `barWidth`
// wide filled to `progress` percent (never beyond full) and, when given, the
// time that remains. `compact` on phone-sized windows.
Column {
    id: root
    objectName: "continueWatchingInfo"

    property string title
    property real progress: 0
    property string remainingText
    property bool compact: false
    property real barWidth: 200

    topPadding: 12
    spacing: 8

    Text {
        objectName: "continueWatchingTitle"
        width: parent.width
        text: root.title
        color: MediaPalette.white
        font.pixelSize: Math.round((root.compact ? 13 : 14) * Theme.textScale)
        font.weight: Font.Medium
        elide: Text.ElideRight
        maximumLineCount: 1
    }
    Row {
        spacing: 12
        Rectangle {
            objectName: "continueWatchingBar"
            anchors.verticalCenter: parent.verticalCenter
            width: root.barWidth
            height: 4
            radius: 2
            color: EpisodePalette.fixedFieldOutline
            Rectangle {
                width: parent.width * Math.max(0, Math.min(1, root.progress / 100))
                height: parent.height
                radius: 2
                color: Theme.accentColor
            }
        }
        Text {
            objectName: "continueWatchingRemaining"
            visible: root.remainingText !== ""
            anchors.verticalCenter: parent.verticalCenter
            text: root.remainingText
            color: EpisodePalette.fixedOverview
            font.pixelSize: Math.round((root.compact ? 12 : 13) * Theme.textScale)
        }
    }
}

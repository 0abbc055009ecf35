import QtQuick
import Zirv.Ui
import Zirv.Detail

// The chapters of the desktop panel: the heading, 12 px, and a wrapping row
// of chips (10 px apart), one per chapter handed in (the page hands the
// first 8): a play icon, the name and the start time. A tap plays from there.
Column {
    id: root
    objectName: "detailChapters"

    // [{name, time, ticks}]
    property var chips: []

    signal chapterTapped(var ticks)

    Text {
        text: qsTrId("detailChapters")
        color: DetailStyle.titleText
        font.pixelSize: 18
        font.weight: Theme.current.textWeight("titleLarge")
    }
    Item {
        width: 1
        height: 12
    }
    Flow {
        width: root.width
        spacing: 10
        Repeater {
            model: root.chips
            Rectangle {
                id: chip
                objectName: "chapterChip"
                readonly property var ticks: modelData.ticks
                readonly property string time: modelData.time
                width: chipRow.implicitWidth + 32
                height: chipRow.implicitHeight + 20
                radius: 8
                color: area.pressed ? DetailStyle.chipFill : DetailStyle.chapterFill
                border.width: 1
                border.color: DetailStyle.chapterBorder

                Row {
                    id: chipRow
                    anchors.centerIn: parent
                    DetailIcon {
                        anchors.verticalCenter: parent.verticalCenter
                        kind: "play"
                        color: DetailStyle.chapterIcon
                        width: 16
                        height: 16
                    }
                    Item { width: 8; height: 1 }
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: modelData.name
                        color: DetailStyle.titleText
                        font.pixelSize: 14
                    }
                    Item { width: 12; height: 1 }
                    Text {
                        objectName: "chapterTime"
                        anchors.verticalCenter: parent.verticalCenter
                        text: modelData.time
                        color: DetailStyle.chapterTime
                        font.pixelSize: 13
                    }
                }
                TvFocusHighlight {
                    anchors.fill: parent
                    borderRadius: 8
                    onPressed: root.chapterTapped(chip.ticks)
                }
                MouseArea {
                    id: area
                    anchors.fill: parent
                    cursorShape: Qt.PointingHandCursor
                    onClicked: root.chapterTapped(chip.ticks)
                }
            }
        }
    }
}

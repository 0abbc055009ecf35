import QtQuick
import Zirv.Ui
import Zirv.Detail

// One chip per configured external player ("VLC", ...); a tap calls
// `launchAction` with the player's id. Nothing without players.
Flow {
    id: root
    objectName: "detailPlayerChips"

    // [{id, name}]
    property var players: []
    property var launchAction: null

    visible: players.length > 0
    spacing: 8
    topPadding: players.length > 0 ? 12 : 0

    Repeater {
        model: root.players
        Rectangle {
            objectName: "detailPlayerChip"
            width: chipRow.implicitWidth + 24
            height: 32
            radius: 16
            color: area.containsMouse ? DetailStyle.chapterBorder : DetailStyle.chipFill
            border.width: 1
            border.color: DetailStyle.chipBorder
            Row {
                id: chipRow
                anchors.centerIn: parent
                spacing: 6
                DetailIcon {
                    anchors.verticalCenter: parent.verticalCenter
                    kind: "playCircle"
                    color: DetailStyle.titleText
                    width: 16
                    height: 16
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: modelData.name
                    color: DetailStyle.titleText
                    font.pixelSize: 13
                }
            }
            TvFocusHighlight {
                anchors.fill: parent
                borderRadius: 16
                onPressed: if (root.launchAction) root.launchAction(modelData.id)
            }
            MouseArea {
                id: area
                anchors.fill: parent
                hoverEnabled: true
                cursorShape: Qt.PointingHandCursor
                onClicked: if (root.launchAction) root.launchAction(modelData.id)
            }
        }
    }
}

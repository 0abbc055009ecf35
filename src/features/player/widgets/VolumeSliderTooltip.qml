import QtQuick
import Zirv.Player
import Zirv.Ui

// The slider's percentage: a triangle pointing up over a small box.
Column {
    id: root

    property int percent: 0
    property color fill: PlayerControlRules.tooltipFill(Theme.darkDivider)

    TooltipTriangle {
        anchors.horizontalCenter: parent.horizontalCenter
        width: 8
        height: 4
        pointsUp: true
        color: root.fill
    }
    Rectangle {
        anchors.horizontalCenter: parent.horizontalCenter
        width: label.implicitWidth + 16
        height: label.implicitHeight + 8
        radius: 4
        color: root.fill
        Text {
            id: label
            objectName: "volumeTooltipText"
            anchors.centerIn: parent
            text: root.percent + "%"
            color: PlayerControlRules.white
            font.family: Theme.font.family
            font.pixelSize: 12
            font.weight: 500
        }
    }
}

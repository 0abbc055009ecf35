import QtQuick
import Zirv.Player
import Zirv.Ui

// The time under the pointer above the seek bar: a small box with a
// triangle under it pointing down. Milliseconds.
Column {
    id: root

    property real position: 0
    // The fill is the theme's divider colour as it was at the first use.
    property color fill: PlayerControlRules.tooltipFill(Theme.darkDivider)

    Rectangle {
        anchors.horizontalCenter: parent.horizontalCenter
        width: label.implicitWidth + 16
        height: label.implicitHeight + 8
        radius: 4
        color: root.fill
        Text {
            id: label
            objectName: "seekBarTooltipText"
            anchors.centerIn: parent
            text: PlayerControlRules.positionText(root.position)
            color: PlayerControlRules.white
            font.family: Theme.font.family
            font.pixelSize: 12
            font.weight: 500
        }
    }
    TooltipTriangle {
        anchors.horizontalCenter: parent.horizontalCenter
        width: 8
        height: 4
        color: root.fill
    }
}

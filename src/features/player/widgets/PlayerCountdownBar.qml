import QtQuick
import Zirv.Player
import Zirv.Ui

// A prompt's countdown: a thin track filled from the left to `fill`.
Rectangle {
    id: root

    property real fill: 1
    property color fillColor: Theme.accentColor

    implicitHeight: 3
    radius: 1.5
    color: PlayerControlRules.track

    Rectangle {
        objectName: "countdownFill"
        width: parent.width * root.fill
        height: parent.height
        radius: 1.5
        color: root.fillColor
    }
}

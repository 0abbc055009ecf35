import QtQuick
import Zirv.Player
import Zirv.Ui

// The player's title line: 18 px, white, one line with an ellipsis.
Text {
    color: PlayerControlRules.white
    font.family: Theme.font.family
    font.pixelSize: 18
    font.weight: 500
    elide: Text.ElideRight
    maximumLineCount: 1
}

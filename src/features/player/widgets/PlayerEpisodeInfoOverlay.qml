import QtQuick
import Zirv.Ui
import Zirv.Player

// "S1:E3" above the progress bar; nothing for an item without both numbers.
Text {
    property string label: ""
    // 1.25 in TV mode.
    property real sizeScale: 1

    visible: label !== ""
    text: label
    color: PlayerOverlayLook.content
    font.family: Theme.font.family
    font.pixelSize: PlayerOverlayLook.episodeLabelSize * sizeScale
    maximumLineCount: 1
}

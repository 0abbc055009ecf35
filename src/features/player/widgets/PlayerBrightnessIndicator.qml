import QtQuick
import Zirv.Player
import Zirv.Ui

// The brightness box: the volume box with an orange brightness icon. The
// player has no brightness control, so nothing shows it yet.
PlayerVolumeIndicator {
    property real brightness: 1
    iconName: PlayerControlRules.brightnessIcon(brightness)
    iconColor: PlayerControlRules.orange
    text: PlayerControlRules.percentText(brightness)
    fill: PlayerControlRules.indicatorFill(brightness)
}

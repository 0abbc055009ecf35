import QtQuick
import Zirv.Ui
import Zirv.Frame

// The time of day in the TV header; nothing outside TV mode.
Text {
    id: clock
    objectName: "tvClock"

    property color color_: FrameRules.headerIcon

    TvClock {
        id: time
    }

    visible: ResponsiveUtils.tvMode
    width: visible ? implicitWidth + 24 : 0
    horizontalAlignment: Text.AlignHCenter
    text: time.text
    color: color_
    font.family: Theme.font.family
    font.pixelSize: 16 * 1.25
    font.weight: Font.Medium
}

import QtQuick
import Zirv.Ui

// The active server's counts on one line ("120 movies · 35 series · 800
// episodes · 155 total"), LibraryStatsLine's. Nothing at all (no margins
// either) while the counts load, after a failure and without counts; an
// all-zero count keeps the margins around an empty line. A line wider than
// its space is scaled down to fit, never wrapped.
Item {
    id: root
    objectName: "libraryStats"

    property real leftMargin: 16 * ResponsiveUtils.tvScale
    property real rightMargin: 16 * ResponsiveUtils.tvScale
    property real topMargin: 8 * ResponsiveUtils.tvScale
    property real bottomMargin: 0
    property int alignment: Qt.AlignHCenter
    property real pixelSize: Math.round(12 * Theme.textScale)
    property color color: Theme.darkTextSecondary
    readonly property bool shown: stats.shown
    readonly property string text: stats.text

    LibraryStatsLine {
        id: stats
        localeName: L10n.localeName
    }

    visible: stats.shown
    implicitWidth: stats.shown ? line.implicitWidth + leftMargin + rightMargin : 0
    implicitHeight: stats.shown ? line.implicitHeight + topMargin + bottomMargin : 0

    Text {
        id: line
        objectName: "libraryStatsText"
        readonly property real room: Math.max(0, root.width - root.leftMargin - root.rightMargin)
        x: root.leftMargin + (root.alignment === Qt.AlignLeft ? 0
                              : root.alignment === Qt.AlignRight ? room - width * scale
                              : (room - width * scale) / 2)
        y: root.topMargin
        transformOrigin: Item.TopLeft
        scale: room > 0 && implicitWidth > room ? room / implicitWidth : 1
        text: stats.text
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.NoWrap
        color: root.color
        font.pixelSize: root.pixelSize
    }
}

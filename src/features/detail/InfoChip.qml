import QtQuick
import Zirv.Detail

// A chip of the meta row: filled (white at 15 %) or outlined (a 1-px border
// of white at 38 %), text in white at 70 %, in the sizes of its row family.
Rectangle {
    id: root

    property string text
    property bool outlined: false
    property var metrics

    implicitWidth: label.implicitWidth + 2 * metrics.chipPaddingH
    implicitHeight: label.implicitHeight + 2 * metrics.chipPaddingV
    width: implicitWidth
    height: implicitHeight
    radius: metrics.chipRadius
    color: outlined ? "transparent" : DetailStyle.chipFill
    border.width: outlined ? 1 : 0
    border.color: DetailStyle.chipBorder

    Text {
        id: label
        anchors.centerIn: parent
        text: root.text
        color: DetailStyle.softText
        font.pixelSize: root.metrics.chipTextSize
    }
}

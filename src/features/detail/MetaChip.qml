import QtQuick
import Zirv.Ui

// The small label chip of the season header; it grows with its label up to
// `widest` (0: no limit) and cuts a longer one with an ellipsis.
Rectangle {
    property alias label: text.text
    property real widest: 0
    readonly property var fit: ControlRules.chipFit(text.implicitWidth, 0, 16, widest, false)
    objectName: "metaChip"
    implicitWidth: fit.labelWidth + 16
    implicitHeight: text.implicitHeight + 6
    radius: 6
    color: Theme.darkDivider
    Text {
        id: text
        anchors.centerIn: parent
        width: parent.fit.labelWidth
        elide: Text.ElideRight
        color: DarkContentScope.contentTextSecondary
        font.pixelSize: Math.round(12 * Theme.textScale)
    }
}

import QtQuick
import Zirv.Ui
import Zirv.Player

// What the engine reports about the playing stream, read each second while
// the panel is open: format, codecs, size, frame rate, bit rates, cache and
// dropped frames.
Flickable {
    id: root
    objectName: "playbackInfoPanel"

    // {label, value} rows.
    property var rows: []
    readonly property real s: ResponsiveUtils.tvMode ? 1.25 : 1
    readonly property var colours: PanelStyle.panelColours(Theme.themeName)

    clip: true
    contentHeight: column.implicitHeight + 24

    Column {
        id: column
        x: 24 * root.s
        width: root.width - 48 * root.s

        Text {
            // The section title (20 above, 10 below).
            topPadding: 20 * root.s
            bottomPadding: 10 * root.s
            text: qsTrId("playerPlaybackStats")
            font.pixelSize: 14 * root.s
            font.weight: Font.DemiBold
            color: root.colours.sectionTitle
        }
        Repeater {
            model: root.rows
            Item {
                required property var modelData
                required property int index
                objectName: "infoRow_" + index
                width: column.width
                height: 32 * root.s
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: modelData.label
                    font.pixelSize: 13 * root.s
                    color: Theme.darkTextSecondary
                }
                Text {
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    width: parent.width * 0.55
                    horizontalAlignment: Text.AlignRight
                    elide: Text.ElideLeft
                    text: modelData.value
                    font.pixelSize: 13 * root.s
                    color: root.colours.sectionTitle
                }
                Rectangle {
                    anchors.bottom: parent.bottom
                    width: parent.width
                    height: 1
                    color: Theme.darkDivider
                }
            }
        }
    }
}

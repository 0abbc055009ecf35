import QtQuick
import QtQuick.Controls
import Zirv.Ui

// One stream card: the heading with its icon, then one label/value line per
// row. A value wraps at word boundaries; a word too wide for its column comes
// cut already (`shown`), the whole value then in a tooltip.
Rectangle {
    id: root
    objectName: "mediaStreamCard_" + kind
    property string kind: "video"
    property string title
    property var rows: []
    property real sizeFactor: 1
    // Where the values start: the label column, as wide as the row's labels need.
    property real labelColumn: 72 * sizeFactor

    width: 220 * sizeFactor
    height: Math.max(148 * sizeFactor, content.implicitHeight + 24 * sizeFactor)
    radius: 8
    color: EpisodePalette.streamFill
    border.width: 1
    border.color: EpisodePalette.streamBorder

    Column {
        id: content
        x: 12 * root.sizeFactor
        y: 12 * root.sizeFactor
        width: parent.width - 24 * root.sizeFactor
        Row {
            spacing: 8 * root.sizeFactor
            width: parent.width
            AppIcon {
                anchors.verticalCenter: parent.verticalCenter
                name: root.kind === "video" ? "videocam"
                      : root.kind === "audio" ? "audiotrack" : "closedCaption"
                size: 18 * root.sizeFactor
                color: EpisodePalette.streamSoft
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width - 26 * root.sizeFactor
                text: root.title
                color: MediaPalette.white
                font.pixelSize: Math.round(14 * Theme.textScale)
                font.weight: Font.DemiBold
                elide: Text.ElideRight
            }
        }
        Item { width: 1; height: 5 * root.sizeFactor }
        Repeater {
            model: root.rows
            Item {
                required property var modelData
                width: content.width
                height: Math.max(label.implicitHeight, value.implicitHeight) + 6 * root.sizeFactor
                Text {
                    id: label
                    objectName: "streamLabel"
                    y: 3 * root.sizeFactor
                    width: root.labelColumn - 4 * root.sizeFactor
                    text: parent.modelData.label
                    color: EpisodePalette.streamLabel
                    font.pixelSize: Math.round(12 * Theme.textScale)
                    wrapMode: Text.Wrap
                }
                Text {
                    id: value
                    objectName: "streamValue"
                    y: 3 * root.sizeFactor
                    x: root.labelColumn
                    width: parent.width - x
                    text: parent.modelData.shown
                    color: EpisodePalette.streamSoft
                    font.pixelSize: Math.round(12 * Theme.textScale)
                    wrapMode: Text.WordWrap

                    HoverHandler {
                        id: valueHover
                        enabled: value.parent.modelData.elided === true
                    }
                    ToolTip.visible: valueHover.hovered && !ResponsiveUtils.tvMode
                    ToolTip.text: parent.modelData.value
                    ToolTip.delay: Theme.current.tooltipWaitMs
                }
            }
        }
    }
}

import QtQuick
import QtQuick.Window
import Zirv.Ui

// A row of season chips, one per name of `seasons`, of which the one at
// `selectedIndex` is chosen (none when it is outside the list). A tap (or
// Enter or Select in TV mode) on a chip reports its position (`selected`),
// the chosen chip's too; the owner keeps the choice.
Item {
    id: root
    objectName: "seasonSelector"

    property var seasons: []
    property int selectedIndex: 0
    property bool themedColors: false
    signal selected(int index)

    readonly property bool phone: ResponsiveUtils.isMobile(Window.width > 0 ? Window.width : 1280)
    readonly property bool tv: ResponsiveUtils.tvMode

    implicitWidth: parent ? parent.width : 0
    implicitHeight: phone ? 48 : 56

    Component {
        id: chip
        TvFocusHighlight {
            id: highlight
            required property int index
            required property var modelData
            readonly property string name: modelData
            readonly property bool chosen: index === root.selectedIndex
            objectName: "seasonChip_" + index
            borderRadius: 22
            padding: 2
            onPressed: root.selected(index)
            // Centred in the row's height (a list's content has none of its own).
            y: (root.height - height) / 2

            Item {
                implicitWidth: box.width + 8
                implicitHeight: box.height
                Rectangle {
                    id: box
                    // A long name is cut at the chip's widest.
                    readonly property var fit: ControlRules.chipFit(label.implicitWidth, 0, 32,
                        ControlRules.seasonChipWidest(root.tv), false)
                    width: fit.labelWidth + 32
                    height: label.implicitHeight + 20
                    radius: 20
                    color: highlight.focused ? "transparent"
                           : highlight.chosen ? Theme.accentColor
                           : root.themedColors ? Theme.darkDivider : EpisodePalette.fixedChipFill
                    Text {
                        id: label
                        objectName: "seasonChipLabel"
                        anchors.centerIn: parent
                        width: box.fit.labelWidth
                        elide: Text.ElideRight
                        text: highlight.name
                        font.pixelSize: Math.round(14 * Theme.textScale)
                        font.weight: highlight.chosen ? Font.DemiBold : Font.Normal
                        color: highlight.focused ? MediaPalette.focusedContent
                               : highlight.chosen ? MediaPalette.white
                               : root.themedColors ? Theme.darkTextSecondary
                               : EpisodePalette.fixedChipText
                    }
                    MouseArea {
                        anchors.fill: parent
                        cursorShape: Qt.PointingHandCursor
                        onClicked: root.selected(highlight.index)
                    }
                }
            }
        }
    }

    // Phone windows: a plain scroll row; otherwise the shared horizontal row.
    Flickable {
        visible: root.phone
        anchors.fill: parent
        contentWidth: chips.width + 32
        flickableDirection: Flickable.HorizontalFlick
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        Row {
            id: chips
            x: 16
            height: root.height
            Repeater {
                model: root.phone ? root.seasons : []
                delegate: chip
            }
        }
    }
    HorizontalScrollableSection {
        visible: !root.phone
        anchors.fill: parent
        model: root.phone ? [] : root.seasons
        delegate: chip
        rowHeight: 56
        scrollAmount: 100
        arrowCenter: 28
        tvExtraHeight: true
    }
}

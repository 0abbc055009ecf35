import QtQuick
import QtQuick.Window
import Zirv.Ui

// One chip per configured external player that has a program to start; a
// tap hands the player to `launch` (a function taking the player). Without
// such a player the row takes no room at all.
Item {
    id: root
    objectName: "externalPlayerChips"
    property var launch: null
    readonly property int count: players.count
    readonly property bool mobile: ResponsiveUtils.isMobile(Window.width)

    implicitWidth: players.count > 0 ? flow.implicitWidth : 0
    implicitHeight: players.count > 0 ? flow.implicitHeight + 10 : 0
    width: players.count > 0 ? (parent ? parent.width : implicitWidth) : 0
    height: implicitHeight
    visible: players.count > 0

    ExternalPlayerChipsModel { id: players }

    Flow {
        id: flow
        y: 10
        width: root.width
        spacing: 8
        Repeater {
            model: players.players
            delegate: TvFocusHighlight {
                id: focusBox
                required property var modelData
                objectName: "externalPlayerChip"
                borderRadius: 8
                padding: 2
                onPressed: if (root.launch) root.launch(modelData)
                Rectangle {
                    id: chip
                    readonly property bool inked: focusBox.focused && ResponsiveUtils.tvMode
                    readonly property real padding: root.mobile ? 10 : 12
                    readonly property real iconSize: root.mobile ? 14 : 16
                    // A long name is cut at the chip's widest.
                    readonly property var fit: ControlRules.chipFit(name.implicitWidth,
                        iconSize + inner.spacing, 2 * padding,
                        ControlRules.playerChipWidest(root.width), false)
                    width: inner.width + 2 * padding
                    height: root.mobile ? 30 : 34
                    radius: 8
                    color: inked ? "transparent" : players.chipFill
                    border.width: 1
                    border.color: inked ? "transparent" : players.chipBorder
                    Row {
                        id: inner
                        anchors.centerIn: parent
                        spacing: 5
                        AppIcon {
                            anchors.verticalCenter: parent.verticalCenter
                            name: "playCircleOutline"
                            size: chip.iconSize
                            color: chip.inked ? WidgetPalette.menuFocusedText : WidgetPalette.actionGreen
                        }
                        Text {
                            id: name
                            objectName: "externalPlayerChipLabel"
                            anchors.verticalCenter: parent.verticalCenter
                            width: chip.fit.labelWidth
                            elide: Text.ElideRight
                            text: focusBox.modelData.name
                            color: chip.inked ? WidgetPalette.menuFocusedText : players.chipText
                            font.family: Theme.font.family
                            font.pixelSize: root.mobile ? 12 : 13
                            font.weight: Font.Medium
                        }
                    }
                    HoverHandler { cursorShape: Qt.PointingHandCursor }
                    TapHandler { onTapped: if (root.launch) root.launch(focusBox.modelData) }
                }
            }
        }
    }
}

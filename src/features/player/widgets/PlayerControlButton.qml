import QtQuick
import Zirv.Player
import QtQuick.Controls
import Zirv.Ui

// One button of the player's controls, from a button map of
// PlaybackControlsModel (or the same fields set one by one): an icon or a
// text, its tint, its tooltip (desktop only) and whether it works. In TV
// mode a focusable button whose content turns dark while focused.
TvFocusableButton {
    id: root

    property string icon
    property real iconSize: 24
    property string tint: "dim"
    property string tooltip
    property string text
    property int weight: 400
    property bool tvMode: ResponsiveUtils.tvMode
    readonly property color contentColor: PlayerControlRules.tint(tint, Theme.accentColor,
                                                                   Theme.darkTextSecondary,
                                                                   tvMode, focused)
    signal activated(Item button)

    borderRadius: 24
    padding: 8 * ResponsiveUtils.tvScale
    minWidth: text !== "" ? 48 : 0
    minHeight: text !== "" && !tvMode ? 36 : 0
    opacity: PlayerControlRules.controlOpacity(tvMode, enabled)
    onTap: if (root.enabled) root.activated(root)

    Item {
        implicitWidth: label.visible ? Math.max(label.implicitWidth + 24, root.tvMode ? 48 : 48)
                                     : glyph.width
        implicitHeight: label.visible ? (root.tvMode ? label.implicitHeight + 8 : 36) : glyph.height
        width: implicitWidth
        height: implicitHeight

        PlayerIcon {
            id: glyph
            visible: root.text === ""
            name: root.icon
            size: root.iconSize
            color: root.contentColor
        }
        Text {
            id: label
            visible: root.text !== ""
            anchors.centerIn: parent
            text: root.text
            color: root.contentColor
            font.family: Theme.font.family
            font.pixelSize: root.iconSize
            font.weight: root.weight
        }
        HoverHandler {
            id: hover
            enabled: !root.tvMode
            cursorShape: root.enabled ? Qt.PointingHandCursor : Qt.ArrowCursor
        }
        ToolTip {
            visible: !root.tvMode && root.tooltip !== "" && hover.hovered
            text: root.tooltip
            delay: 500
        }
    }
}

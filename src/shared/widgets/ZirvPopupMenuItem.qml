import QtQuick
import QtQuick.Layouts
import Zirv.Ui

// One command row of a menu: the label across the row, then the optional
// trailing view and the icon at the right end. A tap (or, in TV mode, Enter
// or Select on the focused row) runs `action`; without one it does nothing.
// It never closes its menu: the action does that when it should. Desktop:
// a hover shade; TV: the focus highlight, a 25 px icon and 15 px gap.
Item {
    id: root

    property string label
    // An AppIcon name.
    property string icon
    // A function; none: the row does nothing.
    property var action: null
    property color iconColor: Theme.darkTextSecondary
    property bool autofocus: false
    property Component trailing
    readonly property bool tvMode: ResponsiveUtils.tvMode
    readonly property bool hovered: hover.hovered
    readonly property bool focused: highlight.focused
    readonly property alias focusPoint: highlight.focusPoint

    function run() {
        if (typeof root.action === "function")
            root.action()
    }

    readonly property real _padX: tvMode ? 4 : 0
    readonly property real _padY: tvMode ? 1 : 0

    // A row that cannot run now is drawn faded.
    opacity: enabled ? 1 : 0.4
    implicitWidth: row.implicitWidth + 32 + 2 * _padX
    implicitHeight: row.implicitHeight + 24 + 2 * _padY

    TvFocusHighlight {
        id: highlight
        borderRadius: 4
        autofocus: root.autofocus
        onPressed: root.run()

        Item {
            width: root.width
            height: root.height

            Rectangle {
                id: box
                objectName: "menuItemBox"
                x: root._padX
                y: root._padY
                width: parent.width - 2 * root._padX
                height: parent.height - 2 * root._padY
                radius: 4
                color: !root.tvMode && hover.hovered ? WidgetPalette.menuHover : "transparent"

                RowLayout {
                    id: row
                    x: 16
                    y: 12
                    width: parent.width - 32
                    height: parent.height - 24
                    spacing: 0

                    Text {
                        objectName: "menuItemLabel"
                        text: root.label
                        font.family: Theme.font.family
                        font.pixelSize: 14 * Theme.textScale
                        font.weight: 500
                        color: root.focused ? WidgetPalette.menuFocusedText : WidgetPalette.strongText
                        Layout.fillWidth: true
                    }
                    Loader {
                        active: root.trailing !== null
                        visible: active
                        sourceComponent: root.trailing
                        Layout.leftMargin: 12 * ResponsiveUtils.tvScale
                    }
                    AppIcon {
                        objectName: "menuItemIcon"
                        visible: root.icon !== ""
                        name: root.icon
                        size: 20 * ResponsiveUtils.tvScale
                        color: root.focused ? WidgetPalette.menuFocusedIcon : root.iconColor
                        Layout.leftMargin: 12 * ResponsiveUtils.tvScale
                    }
                }

                HoverHandler {
                    id: hover
                    cursorShape: Qt.PointingHandCursor
                }
                // A MouseArea, not a TapHandler: the press stays with the row,
                // so a card or row under the menu never takes the same tap.
                MouseArea {
                    anchors.fill: parent
                    onClicked: root.run()
                }
            }
        }
    }
}

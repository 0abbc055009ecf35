import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zirv.Ui

// The one round (or, with a label, pill-shaped) button of an item's actions:
// an icon, an optional label, a hover shade on the desktop and, in TV mode
// with `tvHighlight`, a focus highlight. `pressedAction` runs on a tap, and
// in TV mode on Enter or Select.
Item {
    id: root

    property string icon
    property color iconColor: MediaPalette.white
    // A function; none: the button does nothing.
    property var pressedAction: null
    property real size: 32
    property real iconSize: 18
    property bool tvHighlight: false
    property string tooltip
    property string label
    property color backgroundColor: MediaPalette.buttonRest

    readonly property bool tvMode: ResponsiveUtils.tvMode
    readonly property bool hovered: !tvMode && mouse.containsMouse
    readonly property bool focused: loader.item && loader.item.focused !== undefined
                                    ? loader.item.focused : false
    readonly property bool hasLabel: label !== ""

    function press() {
        if (typeof root.pressedAction === "function")
            root.pressedAction()
    }

    implicitWidth: hasLabel ? Math.max(size, content.implicitWidth + 32) : size
    implicitHeight: size
    width: implicitWidth
    height: implicitHeight

    // Drawn inside the highlight in TV mode (with tvHighlight), bare otherwise.
    Rectangle {
        id: box
        objectName: "mediaActionButtonBox"
        parent: loader.item && loader.item.holder ? loader.item.holder : root
        width: root.width
        height: root.height
        radius: root.size / 2
        color: root.focused ? "transparent"
                            : root.hovered ? MediaPalette.buttonHover : root.backgroundColor
        Behavior on color {
            enabled: !root.tvMode || root.tvHighlight
            ColorAnimation { duration: 150 }
        }
        Behavior on width {
            enabled: !root.tvMode
            NumberAnimation { duration: 150 }
        }

        RowLayout {
            id: content
            anchors.centerIn: parent
            spacing: 6
            AppIcon {
                objectName: "mediaActionButtonIcon"
                name: root.icon
                size: root.iconSize
                color: root.focused ? MediaPalette.buttonFocusedContent : root.iconColor
            }
            Text {
                visible: root.hasLabel
                text: root.label
                font.family: Theme.font.family
                font.pixelSize: 14 * Theme.textScale
                font.weight: 600
                color: root.focused ? MediaPalette.buttonFocusedContent : root.iconColor
            }
        }

        // A MouseArea, not a TapHandler: the press stays with the button and
        // never also taps the card under it.
        MouseArea {
            id: mouse
            anchors.fill: parent
            hoverEnabled: !root.tvMode
            cursorShape: root.tvMode ? Qt.ArrowCursor : Qt.PointingHandCursor
            onClicked: root.press()
        }
        // Its middle 30 px below the button's, after the pointer rested 500 ms.
        ToolTip {
            objectName: "mediaActionButtonTooltip"
            visible: !root.tvMode && root.tooltip !== "" && mouse.containsMouse
            text: root.tooltip
            delay: 500
            y: root.size / 2 + 30 - implicitHeight / 2
        }
    }

    Loader {
        id: loader
        // The highlight's 2 px padding lies outside the button.
        x: -2
        y: -2
        active: root.tvMode && root.tvHighlight
        sourceComponent: TvFocusHighlight {
            property alias holder: holder
            borderRadius: root.size / 2
            padding: 2
            onPressed: root.press()
            Item {
                id: holder
                width: root.width
                height: root.height
            }
        }
    }
}

import QtQuick
import QtQuick.Layouts
import Zirv.Ui

// One choice chip: green label and border when selected, the secondary text
// colour otherwise, on the theme's card background. A tap (or in TV mode
// Enter or Select on the focused chip) runs `selectedAction`, also when the
// chip is already selected. With `fitContent` the content shrinks (never
// grows) to the chip's width.
Item {
    id: root

    property string label
    property string icon
    property bool selected: false
    property var selectedAction: null
    property bool fitContent: false

    readonly property bool tvMode: ResponsiveUtils.tvMode
    readonly property bool focused: highlight.focused
    readonly property alias focusPoint: highlight.focusPoint
    readonly property real _padX: tvMode ? 5 : 10
    readonly property real _padY: tvMode ? 5 : 6
    readonly property real _inset: tvMode ? 2.5 : 0
    readonly property color _content: focused ? MediaPalette.focusedContent
                                     : selected ? MediaPalette.playedGreen : Theme.darkTextSecondary

    function choose() {
        if (typeof root.selectedAction === "function")
            root.selectedAction()
    }

    implicitWidth: chip.implicitWidth + 2 * _inset
    implicitHeight: chip.implicitHeight + 2 * _inset

    TvFocusHighlight {
        id: highlight
        borderRadius: 4
        padding: root._inset
        onPressed: root.choose()

        Rectangle {
            id: chip
            objectName: "filterChip"
            implicitWidth: content.implicitWidth + 2 * root._padX
            implicitHeight: content.implicitHeight + 2 * root._padY
            width: root.fitContent ? root.width - 2 * root._inset : implicitWidth
            height: implicitHeight
            radius: 4
            color: root.focused ? "transparent"
                 : (ControlRules.themeSerial >= 0 ? ControlRules.cardBackground : "transparent")
            border.width: root.selected ? 1.5 : 1
            border.color: root.selected ? MediaPalette.playedGreen : "transparent"

            RowLayout {
                id: content
                spacing: root.icon !== "" ? (root.tvMode ? 7.5 : 6) : 0
                x: root._padX
                anchors.verticalCenter: parent.verticalCenter
                transformOrigin: Item.Left
                scale: root.fitContent && implicitWidth > chip.width - 2 * root._padX
                       ? Math.max(0, (chip.width - 2 * root._padX) / implicitWidth) : 1
                AppIcon {
                    visible: root.icon !== ""
                    name: root.icon
                    size: root.tvMode ? 20 : 16
                    color: root._content
                }
                Text {
                    objectName: "filterChipLabel"
                    text: root.label
                    font.family: Theme.font.family
                    font.pixelSize: (root.tvMode ? 14 : 13) * Theme.textScale
                    color: root._content
                }
            }
            MouseArea {
                anchors.fill: parent
                cursorShape: Qt.PointingHandCursor
                onClicked: root.choose()
            }
        }
    }
}

import QtQuick
import QtQuick.Layouts
import Zirv.Ui

// One choice chip: green label and border when selected, the secondary text
// colour otherwise, on the theme's card background. A tap (or in TV mode
// Enter or Select on the focused chip) runs `selectedAction`, also when the
// chip is already selected. With `fitContent` the content shrinks (never
// grows) to the chip's width; otherwise the chip grows with its label up to
// `widest` (0: no limit) and cuts a longer label with an ellipsis.
Item {
    id: root

    property string label
    property string icon
    property bool selected: false
    property var selectedAction: null
    property bool fitContent: false
    property real widest: 0

    readonly property bool tvMode: ResponsiveUtils.tvMode
    readonly property bool focused: highlight.focused
    readonly property alias focusPoint: highlight.focusPoint
    readonly property real _padX: tvMode ? 5 : 10
    readonly property real _padY: tvMode ? 5 : 6
    readonly property real _inset: tvMode ? 2.5 : 0
    readonly property var _fit: ControlRules.chipFit(label.implicitWidth,
        root.icon !== "" ? icon.size + content.spacing : 0, 2 * root._padX,
        root.fitContent ? root.width - 2 * root._inset
                        : root.widest > 0 ? root.widest - 2 * root._inset : 0,
        root.fitContent)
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
                scale: root._fit.scale
                AppIcon {
                    id: icon
                    visible: root.icon !== ""
                    name: root.icon
                    size: root.tvMode ? 20 : 16
                    color: root._content
                }
                Text {
                    id: label
                    objectName: "filterChipLabel"
                    Layout.preferredWidth: root._fit.labelWidth
                    elide: Text.ElideRight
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

import QtQuick
import QtQuick.Layouts
import Zirv.Ui

// A settings row with an on/off switch. With `changedAction` a tap on the
// row (or in TV mode Enter or Select) calls it with the opposite of `value`;
// without one the row is disabled: the switch is drawn at 40 % and nothing
// reacts. `packed` lays label and switch out at their natural widths (in a
// row of other controls) instead of the label filling the row.
Item {
    id: root

    property string title
    property string subtitle
    property bool value: false
    property var changedAction: null
    property bool packed: false
    property real leftMargin: 0
    property real rightMargin: 0
    property real topMargin: 0
    property real bottomMargin: 0

    readonly property bool tvMode: ResponsiveUtils.tvMode
    readonly property bool interactive: typeof changedAction === "function"
    readonly property bool focused: highlight.focused
    readonly property alias focusPoint: highlight.focusPoint
    readonly property real _pad: tvMode ? 8 : 0
    readonly property real _inset: tvMode ? 2 : 0

    function toggle() {
        if (root.interactive)
            root.changedAction(!root.value)
    }

    implicitWidth: leftMargin + rightMargin + rowBox.implicitWidth + 2 * _inset
    implicitHeight: topMargin + bottomMargin + rowBox.implicitHeight + 2 * _inset

    TvFocusHighlight {
        id: highlight
        x: root.leftMargin
        y: root.topMargin
        borderRadius: 8
        padding: root._inset
        onPressed: root.toggle()

        Item {
            id: rowBox
            objectName: "settingsToggleRow"
            implicitWidth: row.implicitWidth + 2 * root._pad
            implicitHeight: row.implicitHeight + 2 * root._pad
            width: root.packed ? implicitWidth
                               : root.width - root.leftMargin - root.rightMargin - 2 * root._inset
            height: implicitHeight

            RowLayout {
                id: row
                x: root._pad
                y: root._pad
                width: root.packed ? implicitWidth : parent.width - 2 * root._pad
                spacing: 12
                ColumnLayout {
                    spacing: 2
                    Layout.fillWidth: !root.packed
                    Text {
                        objectName: "settingsToggleTitle"
                        text: root.title
                        font.family: Theme.font.family
                        font.pixelSize: 14 * Theme.textScale
                        font.weight: 500
                        color: root.focused ? MediaPalette.focusedContent
                                            : Theme.current.textColor("labelLarge")
                        elide: Text.ElideRight
                        Layout.fillWidth: !root.packed
                    }
                    Text {
                        visible: root.subtitle !== ""
                        text: root.subtitle
                        wrapMode: Text.Wrap
                        font.family: Theme.font.family
                        font.pixelSize: 12 * Theme.textScale
                        color: root.focused ? MediaPalette.focusedSubtitle : Theme.darkTextSecondary
                        Layout.fillWidth: !root.packed
                    }
                }
                CapsuleToggle {
                    id: toggle
                    value: root.value
                    enabled: root.interactive
                }
            }
            MouseArea {
                anchors.fill: parent
                enabled: root.interactive
                cursorShape: Qt.PointingHandCursor
                onClicked: root.toggle()
            }
        }
    }
}

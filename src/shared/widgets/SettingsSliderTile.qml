import QtQuick
import QtQuick.Layouts
import Zirv.Ui

// A settings row with a slider: the label and the value's text, then the
// slider 8 px below. The text is `valueText`, else `formatter(value)`, else
// the value with one decimal. Its slider has no position index, so in TV
// mode it takes the focus and the arrows but keeps the unfocused look.
Item {
    id: root

    property string label
    // Text, or undefined for none.
    property var valueText: undefined
    property var formatter: null
    property real value: 0
    property real from: 0
    property real to: 1
    property var changedAction: null
    property real leftMargin: 0
    property real rightMargin: 0
    property real topMargin: 0
    property real bottomMargin: 0

    readonly property string shownText: ControlRules.tileValueText(
        root.valueText, typeof root.formatter === "function" ? root.formatter(root.value) : undefined,
        root.value)
    readonly property alias slider: slider

    implicitWidth: leftMargin + rightMargin + 300
    implicitHeight: topMargin + bottomMargin + column.implicitHeight

    ColumnLayout {
        id: column
        x: root.leftMargin
        y: root.topMargin
        width: root.width - root.leftMargin - root.rightMargin
        spacing: 8
        RowLayout {
            Layout.fillWidth: true
            Text {
                text: root.label
                elide: Text.ElideRight
                font.family: Theme.font.family
                font.pixelSize: 14 * Theme.textScale
                font.weight: 500
                color: Theme.current.textColor("labelLarge")
                Layout.fillWidth: true
            }
            Text {
                objectName: "sliderTileValue"
                text: root.shownText
                font.family: Theme.font.family
                font.pixelSize: 14 * Theme.textScale
                color: Theme.current.textColor("bodyMedium")
            }
        }
        ZirvSlider {
            id: slider
            value: root.value
            from: root.from
            to: root.to
            changedAction: root.changedAction
            Layout.fillWidth: true
        }
    }
}

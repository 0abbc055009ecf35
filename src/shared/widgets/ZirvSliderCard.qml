import QtQuick
import QtQuick.Layouts
import Zirv.Ui

// A slider with its label and its value's text in a card of the theme's
// card background (12 px padding, 1.25 times in TV mode).
Rectangle {
    id: root

    property string label
    property real value: 0
    // A function from the value to its text.
    property var formatter: null
    property var changedAction: null
    property real from: 0
    property real to: 1
    property var positionIndex: undefined

    readonly property real s: ResponsiveUtils.tvScale
    readonly property bool tvMode: ResponsiveUtils.tvMode
    readonly property alias slider: slider

    implicitWidth: 300
    implicitHeight: column.implicitHeight + 24 * s
    radius: 4
    color: ControlRules.themeSerial >= 0 ? ControlRules.cardBackground : "transparent"

    ColumnLayout {
        id: column
        x: 12 * root.s
        y: 12 * root.s
        width: parent.width - 24 * root.s
        spacing: 8 * root.s
        RowLayout {
            Layout.fillWidth: true
            Text {
                text: root.label
                font.family: Theme.font.family
                font.pixelSize: (root.tvMode ? 14 : 13) * Theme.textScale
                font.weight: 400
                color: Theme.darkTextSecondary
                Layout.fillWidth: true
                elide: Text.ElideRight
            }
            Text {
                objectName: "sliderCardValue"
                text: typeof root.formatter === "function" ? root.formatter(root.value)
                                                            : ControlRules.tileValueText(undefined, undefined, root.value)
                font.family: Theme.font.family
                font.pixelSize: (root.tvMode ? 14 : 13) * Theme.textScale
                font.weight: 600
                color: Theme.darkTextSecondary
            }
        }
        ZirvSlider {
            id: slider
            value: root.value
            changedAction: root.changedAction
            from: root.from
            to: root.to
            positionIndex: root.positionIndex
            Layout.fillWidth: true
        }
    }
}

import QtQuick
import QtQuick.Templates as T
import Zirv.Ui

// The themed continuous slider. `changedAction` receives every position as
// the user drags or taps; a value outside [from, to] is drawn at the nearest
// end and left as it is. In TV mode the slider is one focus stop of its own:
// arrow right and left (key-downs only, no repeats) move it by a tenth of
// the range; every other key goes on to the focus traversal. The focused
// look (orange thumb, halo) needs a `positionIndex`.
Item {
    id: root

    property real value: 0
    property var changedAction: null
    property real from: 0
    property real to: 1
    // A whole number, or undefined for none.
    property var positionIndex: undefined

    readonly property bool tvMode: ResponsiveUtils.tvMode
    readonly property bool focused: point.focused
    readonly property bool focusedLook: ControlRules.focusedLook(focused, positionIndex !== undefined
                                                                 && positionIndex !== null)
    readonly property alias focusPoint: point
    readonly property alias control: slider

    implicitWidth: 200
    implicitHeight: 32

    function change(next) {
        if (typeof root.changedAction === "function")
            root.changedAction(next)
    }

    TvFocusPoint {
        id: point
        anchors.fill: parent
        Keys.onPressed: (event) => {
            if (!point.tvMode)
                return
            const next = ControlRules.tvStep(root.value, root.from, root.to, event.key,
                                             event.isAutoRepeat)
            if (next !== undefined) {
                root.change(next)
                event.accepted = true
            }
        }
    }

    T.Slider {
        id: slider
        objectName: "zirvSliderControl"
        anchors.fill: parent
        from: root.from
        to: root.to
        value: ControlRules.shownValue(root.value, root.from, root.to)
        stepSize: 0
        live: true
        focusPolicy: Qt.NoFocus
        hoverEnabled: !root.tvMode
        onMoved: root.change(slider.value)

        readonly property real thumbRadius: root.tvMode ? (root.focusedLook ? 10 : 7) : 8
        readonly property real haloRadius: root.tvMode ? (root.focusedLook ? 20 : 0)
                                                       : (slider.pressed || slider.hovered ? 16 : 0)

        background: Item {
            x: slider.leftPadding
            y: slider.topPadding + slider.availableHeight / 2 - 1.5
            width: slider.availableWidth
            height: 3
            Rectangle {
                anchors.fill: parent
                radius: 1.5
                color: Theme.darkDivider
            }
            Rectangle {
                objectName: "zirvSliderActive"
                width: slider.visualPosition * parent.width
                height: parent.height
                radius: 1.5
                color: Theme.accentColor
            }
        }
        handle: Item {
            x: slider.leftPadding + slider.visualPosition * slider.availableWidth - width / 2
            y: slider.topPadding + slider.availableHeight / 2 - height / 2
            width: 2 * slider.thumbRadius
            height: width
            Rectangle {
                anchors.centerIn: parent
                visible: slider.haloRadius > 0
                width: 2 * slider.haloRadius
                height: width
                radius: width / 2
                color: Qt.rgba(Theme.accentColor.r, Theme.accentColor.g, Theme.accentColor.b,
                               root.tvMode ? 0.20 : 0.15)
            }
            SoftShadow {
                anchors.fill: thumb
                visible: !root.tvMode
                radius: thumb.radius
                offsetY: slider.pressed ? 2 : 1
                blur: slider.pressed ? 6 : 1
                color: WidgetPalette.shadowNear
            }
            Rectangle {
                id: thumb
                objectName: "zirvSliderThumb"
                anchors.fill: parent
                radius: width / 2
                color: root.focusedLook ? MediaPalette.sliderFocusThumb : Theme.accentColor
            }
        }
    }
}

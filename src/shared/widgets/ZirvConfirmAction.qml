import QtQuick
import QtQuick.Shapes
import Zirv.Ui

// The primary action of a dialog: a filled button in `backgroundColor` (the
// accent when unset) with white text in a TV focus highlight, and 8 px of
// room on its right outside the highlight (the focus box sits on the button).
// While `loading` it is disabled, ignores taps and Enter, and shows a small
// white spinner instead of its label.
Item {
    id: root

    property string label
    property color backgroundColor: Theme.accentColor
    property bool loading: false
    property bool autofocus: false
    readonly property alias focusPoint: highlight.focusPoint
    readonly property bool focused: highlight.focused

    signal triggered()

    function _run() {
        if (!root.loading)
            root.triggered()
    }

    implicitWidth: highlight.implicitWidth + 8
    implicitHeight: highlight.implicitHeight

    TvFocusHighlight {
        id: highlight
        objectName: "confirmHighlight"
        borderRadius: 8
        padding: 0
        autofocus: root.autofocus
        onPressed: root._run()

        Rectangle {
            id: button
            objectName: "confirmButton"
            readonly property var kind: Theme.current.filledButton
            width: Math.max(64, labelText.implicitWidth + 2 * kind.paddingH)
            height: Math.max(40, labelText.implicitHeight + 2 * kind.paddingV)
            radius: kind.radius
            color: root.backgroundColor
            opacity: root.loading ? 0.6 : 1

            Text {
                id: labelText
                anchors.centerIn: parent
                visible: !root.loading
                text: root.label
                font.family: Theme.font.family
                font.pixelSize: 14 * Theme.textScale
                font.weight: 500
                color: WidgetPalette.onFilled
            }
            Item {
                objectName: "confirmSpinner"
                anchors.centerIn: parent
                visible: root.loading
                width: 20
                height: 20
                RotationAnimator on rotation {
                    running: root.loading
                    from: 0
                    to: 360
                    duration: 1000
                    loops: Animation.Infinite
                }
                Shape {
                    anchors.fill: parent
                    antialiasing: true
                    ShapePath {
                        strokeColor: WidgetPalette.onFilled
                        strokeWidth: 2
                        fillColor: "transparent"
                        capStyle: ShapePath.RoundCap
                        PathAngleArc {
                            centerX: 10
                            centerY: 10
                            radiusX: 9
                            radiusY: 9
                            startAngle: 0
                            sweepAngle: 270
                        }
                    }
                }
            }
            TapHandler {
                enabled: !root.loading
                onTapped: root._run()
            }
            HoverHandler {
                cursorShape: Theme.cursorFor(!root.loading)
            }
        }
    }
}

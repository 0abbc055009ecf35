import QtQuick
import Zirv.Ui

// Any child made a button. In TV mode: a focus highlight (no inner margin)
// around a box of at least minWidth by minHeight holding the child padded by
// `padding`; Return, Select or a tap run `tap`. Outside TV mode: a tappable
// area with a press shade and rounded corners around the bare child (no
// padding, no minimum size).
Item {
    id: root

    default property Item child
    property real borderRadius: 8
    property real minWidth: 48
    property real minHeight: 48
    property real padding: 0
    property bool autofocus: false
    readonly property alias focusPoint: point
    readonly property bool focused: point.focused

    signal tap()

    readonly property bool _tv: point.tvMode
    readonly property real _inset: _tv ? padding : 0
    readonly property real _childWidth: child ? child.width : 0
    readonly property real _childHeight: child ? child.height : 0

    implicitWidth: _tv ? Math.max(minWidth, _childWidth + 2 * _inset) : _childWidth
    implicitHeight: _tv ? Math.max(minHeight, _childHeight + 2 * _inset) : _childHeight

    onChildChanged: if (child) child.parent = holder

    TvFocusPoint {
        id: point
        anchors.fill: parent
        autofocus: root.autofocus
        onActivated: root.tap()

        Rectangle {
            objectName: "tvFocusFill"
            anchors.fill: parent
            radius: root.borderRadius
            color: root._tv ? (point.focused ? Theme.current.focusHighlight : "transparent")
                            : (tapper.pressed ? Theme.current.focus
                                           : hover.hovered ? Theme.current.hover : "transparent")
        }

        Item {
            id: holder
            x: (root.width - width) / 2
            y: (root.height - height) / 2
            width: root._childWidth
            height: root._childHeight
        }

        TapHandler {
            id: tapper
            onTapped: root.tap()
        }
        HoverHandler {
            id: hover
            cursorShape: Qt.PointingHandCursor
        }
    }
}

import QtQuick
import Zirv.Ui

// In TV mode: a focus point around the child, filled while it has the focus
// (white in a dark theme, light grey in a light one); Return or Select runs
// `pressed`, also when nothing handles it. Outside TV mode: the bare child,
// with no fill, no padding and no key handling.
Item {
    id: root

    default property Item child
    property real borderRadius: 8
    // The inner margin between the highlight's edge and the child (TV mode only).
    property real padding: 0
    property bool autofocus: false
    // The focus point: give it the focus with forceActiveFocus(); children
    // that change with the focus read its `focused`.
    readonly property alias focusPoint: point
    readonly property bool focused: point.focused

    signal pressed()

    readonly property real _inset: point.tvMode ? padding : 0

    implicitWidth: (child ? child.width : 0) + 2 * _inset
    implicitHeight: (child ? child.height : 0) + 2 * _inset

    onChildChanged: if (child) child.parent = holder

    TvFocusPoint {
        id: point
        anchors.fill: parent
        autofocus: root.autofocus
        onActivated: root.pressed()

        Rectangle {
            objectName: "tvFocusFill"
            anchors.fill: parent
            visible: point.tvMode
            radius: root.borderRadius
            color: point.focused ? Theme.current.focusHighlight : "transparent"
        }

        Item {
            id: holder
            x: root._inset
            y: root._inset
            width: root.child ? root.child.width : 0
            height: root.child ? root.child.height : 0
        }
    }
}

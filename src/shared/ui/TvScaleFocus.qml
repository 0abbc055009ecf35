import QtQuick
import Zirv.Ui

// In TV mode: a focus point that grows its child to `focusScale` while it has
// the focus (300 ms, ease-out cubic); Return, Select or a tap run `tap`.
// Outside TV mode: a tap handler around the child.
Item {
    id: root

    default property Item child
    // The size factor while focused (every screen uses 1.1).
    property real focusScale: 1.1
    property bool autofocus: false
    readonly property alias focusPoint: point
    readonly property bool focused: point.focused

    signal tap()

    implicitWidth: child ? child.width : 0
    implicitHeight: child ? child.height : 0

    onChildChanged: if (child) child.parent = holder

    TvFocusPoint {
        id: point
        anchors.fill: parent
        autofocus: root.autofocus
        onActivated: root.tap()

        Item {
            id: holder
            width: root.child ? root.child.width : 0
            height: root.child ? root.child.height : 0
            scale: point.focused ? root.focusScale : 1.0
            Behavior on scale {
                NumberAnimation { duration: 300; easing.type: Easing.OutCubic }
            }
        }

        TapHandler {
            onTapped: root.tap()
        }
        HoverHandler {
            enabled: point.tvMode
            cursorShape: Qt.PointingHandCursor
        }
    }
}

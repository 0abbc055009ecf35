import QtQuick
import QtQuick.Templates as T
import QtQuick.Controls.impl
import Zirv.Ui

T.Drawer {
    id: control

    parent: T.Overlay.overlay

    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            contentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             contentHeight + topPadding + bottomPadding)

    topPadding: control.edge === Qt.BottomEdge
    leftPadding: control.edge === Qt.RightEdge
    rightPadding: control.edge === Qt.LeftEdge
    bottomPadding: control.edge === Qt.TopEdge

    enter: Transition { SmoothedAnimation { velocity: 5 } }
    exit: Transition { SmoothedAnimation { velocity: 5 } }

    background: Rectangle {
        color: Theme.current.drawer.background
    }

    T.Overlay.modal: Rectangle {
        color: Color.transparent("black", 0.5)
    }

    T.Overlay.modeless: Rectangle {
        color: Color.transparent("black", 0.12)
    }
}

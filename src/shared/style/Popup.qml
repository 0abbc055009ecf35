import QtQuick
import QtQuick.Templates as T
import QtQuick.Controls.impl
import Zirv.Ui

T.Popup {
    id: control

    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            contentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             contentHeight + topPadding + bottomPadding)

    padding: 12
    font: Theme.font

    background: Rectangle {
        radius: Theme.current.popupMenu.radius
        color: Theme.current.popupMenu.background
    }

    T.Overlay.modal: Rectangle {
        color: Color.transparent("black", 0.5)
    }

    T.Overlay.modeless: Rectangle {
        color: Color.transparent("black", 0.12)
    }
}

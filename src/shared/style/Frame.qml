import QtQuick
import QtQuick.Templates as T
import Zirv.Ui

// A card.
T.Frame {
    id: control

    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            contentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             contentHeight + topPadding + bottomPadding)

    padding: 12

    background: Rectangle {
        radius: Theme.current.card.radius
        color: Theme.current.card.background
    }
}

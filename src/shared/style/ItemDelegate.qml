import QtQuick
import QtQuick.Templates as T
import QtQuick.Controls.impl
import Zirv.Ui

// A list tile.
T.ItemDelegate {
    id: control

    readonly property var kind: Theme.current.listTile

    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             implicitContentHeight + topPadding + bottomPadding,
                             implicitIndicatorHeight + topPadding + bottomPadding)

    padding: 12
    horizontalPadding: 16
    spacing: 16
    hoverEnabled: true
    font: Theme.font

    icon.width: 24
    icon.height: 24
    icon.color: kind.icon

    contentItem: IconLabel {
        spacing: control.spacing
        mirrored: control.mirrored
        display: control.display
        alignment: control.display === IconLabel.IconOnly || control.display === IconLabel.TextUnderIcon ? Qt.AlignCenter : Qt.AlignLeft
        icon: control.icon
        text: control.text
        font: control.font
        color: control.kind.text
        opacity: control.enabled ? 1 : 0.38
    }

    background: Rectangle {
        implicitHeight: 48
        radius: control.kind.radius
        color: control.highlighted ? control.kind.selectedFill
                                   : control.down ? Theme.current.focus
                                                  : control.hovered || control.visualFocus ? Theme.current.hover
                                                                                           : "transparent"
    }

    CursorRule {
        objectName: "cursorRule"
        control: control
    }
}

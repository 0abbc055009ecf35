import QtQuick
import QtQuick.Templates as T
import QtQuick.Controls.impl
import Zirv.Ui

T.TabButton {
    id: control

    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             implicitContentHeight + topPadding + bottomPadding)

    padding: 12
    spacing: 6
    hoverEnabled: true
    font: Theme.font

    icon.width: 20
    icon.height: 20
    icon.color: checked ? Theme.current.tabBar.selected : Theme.current.tabBar.unselected

    contentItem: IconLabel {
        spacing: control.spacing
        mirrored: control.mirrored
        display: control.display
        icon: control.icon
        text: control.text
        font: control.font
        color: control.icon.color
        opacity: control.enabled ? 1 : 0.38
    }

    background: Rectangle {
        implicitHeight: 44
        color: control.down ? Theme.current.focus
                            : control.hovered || control.visualFocus ? Theme.current.hover : "transparent"
    }

    CursorRule {
        objectName: "cursorRule"
        control: control
    }
}

import QtQuick
import QtQuick.Templates as T
import QtQuick.Controls.impl
import Zirv.Ui

// An icon button.
T.ToolButton {
    id: control

    readonly property var kind: Theme.current.iconButton
    readonly property bool active: visualFocus || hovered || down

    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             implicitContentHeight + topPadding + bottomPadding)

    padding: kind.paddingV
    hoverEnabled: true
    font: Theme.font

    icon.width: Theme.iconSize
    icon.height: Theme.iconSize
    icon.color: active ? kind.foregroundActive : kind.foreground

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
        implicitWidth: 40
        implicitHeight: 40
        radius: width / 2
        color: control.kind.overlay.a > 0
               ? (control.active ? control.kind.overlay : "transparent")
               : control.down ? Theme.current.focus
                              : control.active ? Theme.current.hover : "transparent"
    }

    CursorRule {
        objectName: "cursorRule"
        control: control
    }
}

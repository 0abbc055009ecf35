import QtQuick
import QtQuick.Templates as T
import QtQuick.Controls.impl
import Zirv.Ui

// An elevated button; `flat` makes it a text button and `highlighted` a
// filled one. "Active" (focused, hovered or pressed) swaps in the active
// colours where the theme has them.
T.Button {
    id: control

    readonly property var kind: flat ? Theme.current.textButton
                                     : highlighted ? Theme.current.filledButton
                                                   : Theme.current.elevatedButton
    readonly property bool active: visualFocus || hovered || down
    readonly property color contentColor: active ? kind.foregroundActive : kind.foreground

    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             implicitContentHeight + topPadding + bottomPadding)

    leftPadding: kind.paddingH
    rightPadding: kind.paddingH
    topPadding: kind.paddingV
    bottomPadding: kind.paddingV
    spacing: 8
    hoverEnabled: true
    font: Theme.font

    icon.width: 18
    icon.height: 18
    icon.color: contentColor

    contentItem: IconLabel {
        spacing: control.spacing
        mirrored: control.mirrored
        display: control.display
        icon: control.icon
        text: control.text
        font: control.font
        color: control.contentColor
        opacity: control.enabled ? 1 : 0.38
    }

    background: Rectangle {
        implicitWidth: 64
        implicitHeight: 40
        radius: control.kind.radius
        color: control.active ? control.kind.backgroundActive : control.kind.background
        border.width: control.kind.outlineWidth
        border.color: control.kind.outline
        opacity: control.enabled ? 1 : 0.5

        // The reaction to hover, focus and press over the fill.
        Rectangle {
            anchors.fill: parent
            radius: parent.radius
            color: control.kind.overlay.a > 0
                   ? (control.active ? control.kind.overlay : "transparent")
                   : control.down ? Theme.current.focus
                                  : control.hovered || control.visualFocus ? Theme.current.hover
                                                                           : "transparent"
        }
    }

    CursorRule {
        objectName: "cursorRule"
        control: control
    }
}

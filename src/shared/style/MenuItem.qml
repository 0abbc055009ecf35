import QtQuick
import QtQuick.Templates as T
import QtQuick.Controls.impl
import Zirv.Ui

T.MenuItem {
    id: control

    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             implicitContentHeight + topPadding + bottomPadding,
                             implicitIndicatorHeight + topPadding + bottomPadding)

    padding: 12
    horizontalPadding: 16
    spacing: 12
    hoverEnabled: true
    font: Theme.font

    icon.width: 20
    icon.height: 20
    icon.color: Theme.current.icon

    contentItem: IconLabel {
        readonly property real arrowPadding: control.subMenu && control.arrow ? control.arrow.width + control.spacing : 0
        readonly property real indicatorPadding: control.checkable && control.indicator ? control.indicator.width + control.spacing : 0
        leftPadding: !control.mirrored ? indicatorPadding : arrowPadding
        rightPadding: control.mirrored ? indicatorPadding : arrowPadding
        spacing: control.spacing
        mirrored: control.mirrored
        display: control.display
        alignment: Qt.AlignLeft
        icon: control.icon
        text: control.text
        font: control.font
        color: Theme.current.textPrimary
        opacity: control.enabled ? 1 : 0.38
    }

    background: Rectangle {
        implicitWidth: 160
        implicitHeight: 44
        color: control.down ? Theme.current.focus
                            : control.highlighted || control.hovered ? Theme.current.hover : "transparent"
    }

    CursorRule {
        objectName: "cursorRule"
        control: control
    }
}

import QtQuick
import QtQuick.Templates as T
import QtQuick.Controls.impl
import Zirv.Ui

T.TextArea {
    id: control

    readonly property var kind: Theme.current.input

    implicitWidth: Math.max(contentWidth + leftPadding + rightPadding,
                            implicitBackgroundWidth + leftInset + rightInset,
                            placeholder.implicitWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(contentHeight + topPadding + bottomPadding,
                             implicitBackgroundHeight + topInset + bottomInset,
                             placeholder.implicitHeight + topPadding + bottomPadding)

    leftPadding: kind.paddingH
    rightPadding: kind.paddingH
    topPadding: kind.paddingV
    bottomPadding: kind.paddingV

    font: Theme.font
    color: Theme.current.textPrimary
    selectionColor: Theme.current.primary
    selectedTextColor: Theme.current.onPrimary
    placeholderTextColor: kind.hint

    PlaceholderText {
        id: placeholder
        x: control.leftPadding
        y: control.topPadding
        width: control.width - (control.leftPadding + control.rightPadding)
        height: control.height - (control.topPadding + control.bottomPadding)
        text: control.placeholderText
        font: control.font
        color: control.placeholderTextColor
        verticalAlignment: control.verticalAlignment
        visible: !control.length && !control.preeditText
        elide: Text.ElideRight
        renderType: control.renderType
    }

    background: Rectangle {
        implicitWidth: 200
        implicitHeight: 48
        radius: control.kind.radius
        color: control.kind.filled ? control.kind.fill : "transparent"
        border.width: control.activeFocus ? control.kind.focusedBorderWidth : control.kind.idleBorderWidth
        border.color: control.activeFocus ? control.kind.focusedBorder : Theme.current.divider
    }
}

import QtQuick
import QtQuick.Templates as T
import QtQuick.Controls.impl
import Zirv.Ui

// Waits Theme.current.tooltipWaitMs (500 ms) before it appears. The attached
// form (ToolTip.text on a control) brings its own delay: pass
// ToolTip.delay: Theme.current.tooltipWaitMs there.
T.ToolTip {
    id: control

    x: parent ? (parent.width - implicitWidth) / 2 : 0
    y: -implicitHeight - 4

    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            contentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             contentHeight + topPadding + bottomPadding)

    delay: Theme.current.tooltipWaitMs
    margins: 6
    padding: 8
    horizontalPadding: 10
    font: Theme.font

    closePolicy: T.Popup.CloseOnEscape | T.Popup.CloseOnPressOutsideParent | T.Popup.CloseOnReleaseOutsideParent

    contentItem: Text {
        text: control.text
        font: control.font
        wrapMode: Text.Wrap
        color: Theme.current.snackBar.text
    }

    background: Rectangle {
        radius: 4
        color: Theme.current.snackBar.background
    }
}

import QtQuick
import QtQuick.Templates as T
import QtQuick.Controls.impl
import Zirv.Ui

T.Dialog {
    id: control

    readonly property var kind: Theme.current.dialog

    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            contentWidth + leftPadding + rightPadding,
                            implicitHeaderWidth,
                            implicitFooterWidth)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             contentHeight + topPadding + bottomPadding
                             + (implicitHeaderHeight > 0 ? implicitHeaderHeight + spacing : 0)
                             + (implicitFooterHeight > 0 ? implicitFooterHeight + spacing : 0))

    padding: 24
    font: Theme.font

    background: Rectangle {
        radius: control.kind.radius
        color: control.kind.background
    }

    header: Label {
        text: control.title
        visible: control.title
        elide: Label.ElideRight
        font.bold: true
        padding: 24
        bottomPadding: 0
        color: control.kind.text
    }

    T.Overlay.modal: Rectangle {
        color: Color.transparent("black", 0.5)
    }

    T.Overlay.modeless: Rectangle {
        color: Color.transparent("black", 0.12)
    }
}

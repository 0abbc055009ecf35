import QtQuick
import QtQuick.Templates as T
import QtQuick.Controls.impl
import Zirv.Ui

T.RadioButton {
    id: control

    readonly property var kind: Theme.current.radio

    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             implicitContentHeight + topPadding + bottomPadding,
                             implicitIndicatorHeight + topPadding + bottomPadding)

    padding: 8
    spacing: 8
    hoverEnabled: true
    font: Theme.font

    indicator: Item {
        implicitWidth: 40
        implicitHeight: 40
        x: control.text ? (control.mirrored ? control.width - width - control.rightPadding
                                            : control.leftPadding)
                        : control.leftPadding + (control.availableWidth - width) / 2
        y: control.topPadding + (control.availableHeight - height) / 2

        Rectangle {
            objectName: "overlay"
            anchors.fill: parent
            radius: width / 2
            visible: control.hovered || control.visualFocus || control.down
            color: control.checked ? control.kind.overlaySelected : control.kind.overlayUnselected
        }
        Rectangle {
            anchors.centerIn: parent
            width: 20
            height: 20
            radius: 10
            color: "transparent"
            border.width: 2
            border.color: control.checked ? control.kind.fillSelected : control.kind.fillUnselected
            opacity: control.enabled ? 1 : 0.38

            Rectangle {
                anchors.centerIn: parent
                width: 10
                height: 10
                radius: 5
                color: control.kind.fillSelected
                visible: control.checked
            }
        }
    }

    contentItem: CheckLabel {
        leftPadding: control.indicator && !control.mirrored ? control.indicator.width + control.spacing : 0
        rightPadding: control.indicator && control.mirrored ? control.indicator.width + control.spacing : 0
        text: control.text
        font: control.font
        color: Theme.current.textPrimary
        opacity: control.enabled ? 1 : 0.38
    }

    CursorRule {
        objectName: "cursorRule"
        control: control
    }
}

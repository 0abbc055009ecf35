import QtQuick
import QtQuick.Templates as T
import QtQuick.Controls.impl
import Zirv.Ui

T.Switch {
    id: control

    readonly property var kind: Theme.current.switchTrack

    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             implicitContentHeight + topPadding + bottomPadding,
                             implicitIndicatorHeight + topPadding + bottomPadding)

    padding: 8
    spacing: 8
    hoverEnabled: true
    font: Theme.font

    indicator: Rectangle {
        implicitWidth: 52
        implicitHeight: 32
        x: control.text ? (control.mirrored ? control.width - width - control.rightPadding
                                            : control.leftPadding)
                        : control.leftPadding + (control.availableWidth - width) / 2
        y: control.topPadding + (control.availableHeight - height) / 2
        radius: height / 2
        color: control.checked ? control.kind.trackSelected : control.kind.trackUnselected
        opacity: control.enabled ? 1 : 0.38

        Rectangle {
            width: 24
            height: 24
            radius: 12
            y: (parent.height - height) / 2
            x: control.checked ? parent.width - width - 4 : 4
            color: control.checked ? control.kind.thumbSelected : control.kind.thumbUnselected
            Behavior on x {
                enabled: !control.down
                NumberAnimation { duration: 120 }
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

import QtQuick
import QtQuick.Templates as T
import QtQuick.Controls.impl
import Zirv.Ui

T.CheckBox {
    id: control

    readonly property var kind: Theme.current.checkbox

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

        // The selection overlay: the accent at alpha 48 when checked.
        Rectangle {
            objectName: "overlay"
            anchors.fill: parent
            radius: width / 2
            visible: control.hovered || control.visualFocus || control.down
            color: control.checkState !== Qt.Unchecked ? control.kind.overlaySelected
                                                       : control.kind.overlayUnselected
        }

        Rectangle {
            anchors.centerIn: parent
            width: 18
            height: 18
            radius: 2
            color: control.checkState !== Qt.Unchecked ? control.kind.fillSelected : "transparent"
            border.width: control.checkState !== Qt.Unchecked ? 0 : 2
            border.color: control.kind.fillUnselected
            opacity: control.enabled ? 1 : 0.38

            ColorImage {
                anchors.centerIn: parent
                color: control.kind.check
                source: "qrc:/qt-project.org/imports/QtQuick/Controls/Basic/images/check.png"
                visible: control.checkState === Qt.Checked
            }
            Rectangle {
                anchors.centerIn: parent
                width: 10
                height: 2
                color: control.kind.check
                visible: control.checkState === Qt.PartiallyChecked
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

import QtQuick
import QtQuick.Templates as T
import Zirv.Ui

T.ProgressBar {
    id: control

    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             implicitContentHeight + topPadding + bottomPadding)

    contentItem: Item {
        implicitWidth: 200
        implicitHeight: 4
        Rectangle {
            width: control.indeterminate ? parent.width / 3 : control.visualPosition * parent.width
            height: parent.height
            radius: 2
            color: Theme.current.tabBar.progress
            x: control.indeterminate ? indeterminateSlide.value * (parent.width - width) : 0
            NumberAnimation on opacity { running: false }
        }
        NumberAnimation {
            id: indeterminateSlide
            property real value: 0
            target: indeterminateSlide
            property: "value"
            from: 0
            to: 1
            duration: 1200
            loops: Animation.Infinite
            running: control.indeterminate && control.visible
        }
    }

    background: Rectangle {
        implicitWidth: 200
        implicitHeight: 4
        y: (control.height - height) / 2
        height: 4
        radius: 2
        color: Theme.current.tabBar.progressTrack
    }
}

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zirv.Ui
import Zirv.Frame

// The bar of the session controlled on another device, along the bottom of
// the frame: the target's item, its time and seek slider, play/pause, stop,
// the volume and disconnect. On a phone-width window one compact row:
// picture, title, play/pause and disconnect, under a thin progress line.
// What it shows and sends is PlayOnDeviceBarViewModel's.
Rectangle {
    id: bar
    objectName: "playOnDeviceBar"

    readonly property bool tv: ResponsiveUtils.tvMode
    readonly property bool compact: !tv && ResponsiveUtils.isMobile(width > 0 ? width : 1280)
    readonly property real s: tv ? ResponsiveUtils.tvScale : 1
    readonly property alias model: vm
    readonly property real dimmed: 0.38

    implicitHeight: (compact ? 64 : 76) * s
    color: FrameRules.bottomNavBackground

    PlayOnDeviceBarViewModel { id: vm }

    // The bar takes the pointer: nothing under it reacts to a tap on it.
    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.AllButtons
    }

    Rectangle {
        width: parent.width
        height: 1
        color: FrameRules.bottomNavBorder
    }
    // The compact row's progress, along the top edge.
    Rectangle {
        objectName: "barProgressLine"
        visible: bar.compact && vm.canSeek
        y: 1
        width: parent.width * vm.fraction
        height: 2
        color: Theme.accentColor
    }

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: 12 * bar.s
        anchors.rightMargin: 12 * bar.s
        spacing: 8 * bar.s

        // The picture; a cast glyph when there is none.
        Rectangle {
            Layout.preferredWidth: (bar.compact ? 32 : 40) * bar.s
            Layout.preferredHeight: Layout.preferredWidth * 1.5
            radius: 4 * bar.s
            color: Theme.current.surfaceContainerHighest
            clip: true

            FrameIcon {
                anchors.centerIn: parent
                visible: picture.status !== Image.Ready
                name: "castConnected"
                size: 20 * bar.s
                color: Theme.current.textSecondary
            }
            AppNetworkImage {
                id: picture
                objectName: "barPicture"
                anchors.fill: parent
                visible: vm.pictureUrl !== ""
                imageUrl: vm.pictureUrl
                placeholder: null
                errorWidget: null
            }
        }

        ColumnLayout {
            Layout.fillWidth: bar.compact
            Layout.preferredWidth: 300 * bar.s
            Layout.minimumWidth: 80 * bar.s
            Layout.alignment: Qt.AlignVCenter
            spacing: 2 * bar.s

            Text {
                objectName: "barTitle"
                Layout.fillWidth: true
                text: vm.title
                elide: Text.ElideRight
                maximumLineCount: 1
                color: Theme.current.textPrimary
                font.family: Theme.font.family
                font.pixelSize: 15 * bar.s
                font.weight: Font.DemiBold
            }
            Text {
                objectName: "barSubtitle"
                Layout.fillWidth: true
                visible: text !== ""
                text: vm.subtitle
                elide: Text.ElideRight
                maximumLineCount: 1
                color: Theme.current.textSecondary
                font.family: Theme.font.family
                font.pixelSize: 13 * bar.s
            }
            RowLayout {
                Layout.fillWidth: true
                visible: vm.playing && vm.deviceName !== ""
                spacing: 4 * bar.s
                FrameIcon {
                    name: "castConnected"
                    size: 14 * bar.s
                    width: size
                    height: size
                    color: WidgetPalette.actionGreen
                }
                Text {
                    objectName: "barDeviceName"
                    Layout.fillWidth: true
                    text: vm.deviceName
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    color: WidgetPalette.actionGreen
                    font.family: Theme.font.family
                    font.pixelSize: 12 * bar.s
                }
            }
        }

        FrameIconButton {
            id: playButton
            objectName: "barPlayPause"
            enabled: vm.playing
            opacity: enabled ? 1 : bar.dimmed
            icon: vm.paused ? "play" : "pause"
            iconSize: 30 * bar.s
            color: Theme.current.textPrimary
            tooltip: vm.paused ? qsTrId("shortcutSpecialPlay") : qsTrId("shortcutSpecialPause")
            onClicked: vm.playPause()
        }
        FrameIconButton {
            objectName: "barStop"
            visible: !bar.compact
            enabled: vm.playing
            opacity: enabled ? 1 : bar.dimmed
            icon: "stop"
            iconSize: 26 * bar.s
            color: Theme.current.textPrimary
            tooltip: qsTrId("shortcutSpecialStop")
            onClicked: vm.stop()
        }

        Text {
            objectName: "barPosition"
            visible: !bar.compact
            opacity: vm.canSeek ? 1 : bar.dimmed
            text: vm.positionText
            color: Theme.current.textSecondary
            font.family: Theme.font.family
            font.pixelSize: 12 * bar.s
        }
        ZirvSlider {
            id: seekSlider
            objectName: "barSeekSlider"
            visible: !bar.compact
            Layout.fillWidth: true
            Layout.minimumWidth: 80 * bar.s
            enabled: vm.canSeek
            opacity: enabled ? 1 : bar.dimmed
            value: vm.fraction
            changedAction: (fraction) => {
                vm.moveSeek(fraction)
                if (!seekSlider.control.pressed)
                    vm.commitSeek()
            }
            Connections {
                target: seekSlider.control
                function onPressedChanged() {
                    if (!seekSlider.control.pressed)
                        vm.commitSeek()
                }
            }
        }
        Text {
            objectName: "barDuration"
            visible: !bar.compact
            opacity: vm.canSeek ? 1 : bar.dimmed
            text: vm.durationText
            color: Theme.current.textSecondary
            font.family: Theme.font.family
            font.pixelSize: 12 * bar.s
        }

        FrameIcon {
            visible: !bar.compact
            opacity: vm.playing ? 1 : bar.dimmed
            name: vm.muted || vm.volume === 0 ? "volumeOff" : "volumeUp"
            size: 22 * bar.s
            width: size
            height: size
            color: Theme.current.textSecondary
        }
        ZirvSlider {
            id: volumeSlider
            objectName: "barVolumeSlider"
            visible: !bar.compact
            Layout.preferredWidth: 110 * bar.s
            enabled: vm.playing
            opacity: enabled ? 1 : bar.dimmed
            from: 0
            to: 100
            value: vm.volume
            changedAction: (level) => {
                vm.moveVolume(level)
                if (!volumeSlider.control.pressed)
                    vm.commitVolume()
            }
            Connections {
                target: volumeSlider.control
                function onPressedChanged() {
                    if (!volumeSlider.control.pressed)
                        vm.commitVolume()
                }
            }
            ToolTip.visible: volumeSlider.control.hovered && !bar.tv
            ToolTip.text: qsTrId("playerVolume")
            ToolTip.delay: Theme.current.tooltipWaitMs
        }

        FrameIconButton {
            objectName: "barDisconnect"
            icon: "cast"
            iconSize: 24 * bar.s
            color: FrameRules.danger
            tooltip: qsTrId("playOnDeviceDisconnect")
            onClicked: vm.disconnectDevice()
        }
    }
}

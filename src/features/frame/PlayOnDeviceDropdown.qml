import QtQuick
import QtQuick.Controls
import Zirv.Ui
import Zirv.Frame

// The header's cast button: the target's name in green beside the green
// connected icon while playback goes to another device, else the outlined
// icon. Activating it opens the device menu anchored at the button.
Item {
    id: root
    objectName: "playOnDeviceDropdown"

    // The idle icon's colour (the header's foreground).
    property color iconColor: FrameRules.headerIcon
    readonly property bool tv: ResponsiveUtils.tvMode
    readonly property real s: ResponsiveUtils.tvScale
    readonly property alias model: vm

    PlayOnDeviceViewModel { id: vm }

    implicitWidth: tv ? 8 * s + tvButton.width : pointerRow.implicitWidth
    implicitHeight: tv ? tvButton.height : pointerRow.implicitHeight

    function openMenu(anchor) {
        const target = anchor || (root.tv ? tvButton : pointerRow)
        vm.opening()
        const origin = target.mapToItem(null, 0, 0)
        const handle = ZirvPopup.show(menuComponent, root, {
            variant: "menu",
            width: 320,
            noMobileSheet: true,
            triggerPosition: Qt.point(origin.x, origin.y),
            triggerSize: Qt.size(target.width, target.height),
            objectName: "castMenu"
        })
        if (!handle)
            return
        vm.menuOpen = true
        handle.closed.connect(() => { if (vm) vm.menuOpen = false })
    }

    Component {
        id: menuComponent
        CastDeviceMenu {
            id: menuBody
            model: vm
            onSelectCurrent: { ZirvPopup.close(menuBody); vm.selectCurrentDevice() }
            onSelectDevice: (row) => { ZirvPopup.close(menuBody); vm.selectDevice(row) }
            onDisconnectRequested: { ZirvPopup.close(menuBody); vm.disconnectDevice() }
        }
    }

    Row {
        id: pointerRow
        visible: !root.tv
        height: castButton.height

        Text {
            objectName: "castingName"
            anchors.verticalCenter: parent.verticalCenter
            visible: vm.isCasting && vm.castingName !== ""
            width: visible ? Math.min(implicitWidth, 200) + 4 : 0
            rightPadding: 4
            text: vm.castingName
            elide: Text.ElideRight
            color: WidgetPalette.actionGreen
            font.family: Theme.font.family
            font.pixelSize: 18
            font.weight: 500

            // The name opens the menu as the button does.
            MouseArea {
                anchors.fill: parent
                cursorShape: Qt.PointingHandCursor
                onClicked: root.openMenu(pointerRow)
            }
        }
        FrameIconButton {
            id: castButton
            objectName: "castButton"
            icon: vm.isCasting ? "castConnected" : "cast"
            iconSize: 22
            color: vm.isCasting ? WidgetPalette.actionGreen : root.iconColor
            tooltip: qsTrId("resumeCast")
            onClicked: root.openMenu(pointerRow)
        }
    }

    TvFocusHighlight {
        id: tvButton
        objectName: "castButtonTv"
        visible: root.tv
        x: 8 * root.s
        borderRadius: 20
        padding: 4 * root.s
        onPressed: root.openMenu(tvButton)

        FrameIcon {
            id: tvIcon
            name: vm.isCasting ? "castConnected" : "cast"
            size: 22 * root.s
            width: size
            height: size
            color: tvButton.focused ? FrameRules.focusedInk : root.iconColor

            MouseArea {
                anchors.fill: parent
                cursorShape: Qt.PointingHandCursor
                onClicked: root.openMenu(tvIcon)
            }
        }
    }
}

import QtQuick
import QtQuick.Controls
import Zirv.Ui
import Zirv.Frame

// The signed-in user's avatar in the header; activating it opens the user
// menu under it: switch user, switch server, sign out.
Item {
    id: root
    objectName: "userAvatar"

    property string imageUrl
    property string userName
    property real radius: 14
    readonly property bool tv: ResponsiveUtils.tvMode

    implicitWidth: tv ? radius * 2 + 12 : radius * 2
    implicitHeight: implicitWidth

    UserMenuViewModel {
        id: menuModel
        fallbackName: root.userName
    }

    // While the menu is open the name's tooltip stays hidden.
    property bool menuOpen: false

    function openMenu() {
        menuModel.menuOpened()
        const origin = root.mapToItem(null, 0, 0)
        const handle = ZirvPopup.show(menuComponent, root, {
            variant: "menu",
            width: 280,
            noMobileSheet: true,
            triggerPosition: Qt.point(origin.x, origin.y),
            triggerSize: Qt.size(root.width, root.height),
            objectName: "userMenu"
        })
        if (!handle)
            return
        root.menuOpen = true
        handle.closed.connect(() => { if (root) root.menuOpen = false })
    }
    function switchUser(menuItem) {
        ZirvPopup.close(menuItem)
        Qt.callLater(() => {
            if (!root.visible)
                return
            ZirvPopup.show(switchComponent, root, { width: 400, objectName: "userSwitchDialog" })
        })
    }
    function switchServer(menuItem) {
        ZirvPopup.close(menuItem)
        const activeId = menuModel.activeServerId
        Qt.callLater(() => {
            if (!root.visible || !FrameRoutes.serverPicker)
                return
            ZirvPopup.show(FrameRoutes.serverPicker, root, {
                width: 460,
                objectName: "quickServerPicker",
                properties: {
                    currentServerId: activeId,
                    selectAction: (server) => menuModel.chooseServer(server.id, activeId),
                    addServerAction: () => menuModel.addServer()
                }
            })
        })
    }
    function logout(menuItem) {
        const handle = ZirvPopup.confirm(menuItem, qsTrId("commonTip"), qsTrId("userLogoutConfirm"),
                                         qsTrId("userLogout"),
                                         { confirmColor: FrameRules.danger, objectName: "logoutConfirm" })
        if (!handle)
            return
        handle.closed.connect((value, hasValue) => {
            if (!hasValue || value !== true || !root.visible)
                return
            ZirvPopup.close(menuItem)
            menuModel.logout()
        })
    }

    Component {
        id: menuComponent
        UserDropdownMenu {
            id: menuBody
            model: menuModel
            onSwitchUser: root.switchUser(menuBody)
            onSwitchServer: root.switchServer(menuBody)
            onLogout: root.logout(menuBody)
        }
    }
    Component {
        id: switchComponent
        UserSwitchDialog {}
    }

    TvFocusHighlight {
        id: highlight
        anchors.centerIn: parent
        borderRadius: root.radius + 6
        padding: 6
        onPressed: root.openMenu()

        FrameAvatar {
            width: root.radius * 2
            height: root.radius * 2
            radius: root.radius
            imageUrl: root.imageUrl
            userName: root.userName
        }
    }
    MouseArea {
        id: mouse
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: root.openMenu()
    }
    ToolTip.visible: !tv && mouse.containsMouse && !root.menuOpen
    ToolTip.text: root.userName
    ToolTip.delay: Theme.current.tooltipWaitMs
}

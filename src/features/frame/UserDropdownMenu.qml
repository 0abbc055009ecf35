import QtQuick
import QtQuick.Layouts
import Zirv.Ui
import Zirv.Frame

// The user menu's body: who is signed in where, then switch user, switch
// server and sign out.
Column {
    id: root
    objectName: "userMenuBody"

    property UserMenuViewModel model

    signal switchUser()
    signal switchServer()
    signal logout()

    width: 280

    RowLayout {
        width: parent.width
        height: 48 + 32
        spacing: 12

        FrameAvatar {
            Layout.leftMargin: 16
            width: 48
            height: 48
            radius: 24
            cornerRadius: 6
            imageUrl: root.model ? root.model.avatarUrl : ""
            userName: root.model ? root.model.userName : ""
            letterSize: 19.2
        }
        Column {
            Layout.fillWidth: true
            Layout.rightMargin: 16
            spacing: 2
            Text {
                objectName: "userMenuName"
                width: parent.width
                text: root.model ? root.model.userName : ""
                elide: Text.ElideRight
                color: WidgetPalette.strongText
                font.family: Theme.font.family
                font.pixelSize: 15 * Theme.textScale
                font.weight: Font.DemiBold
            }
            Text {
                objectName: "userMenuServer"
                width: parent.width
                visible: text !== ""
                text: root.model ? root.model.serverName : ""
                elide: Text.ElideRight
                color: WidgetPalette.strongText
                font.family: Theme.font.family
                font.pixelSize: 13 * Theme.textScale
            }
            Text {
                objectName: "userMenuVersion"
                width: parent.width
                visible: root.model && root.model.serverVersion !== ""
                text: root.model ? "v" + root.model.serverVersion : ""
                elide: Text.ElideRight
                color: WidgetPalette.mutedText
                font.family: Theme.font.family
                font.pixelSize: 12 * Theme.textScale
            }
        }
    }
    Rectangle {
        width: parent.width
        height: 1
        color: WidgetPalette.surfaceBorder
    }
    ZirvPopupMenuItem {
        objectName: "switchUserEntry"
        width: parent.width
        label: qsTrId("userSwitchUser")
        autofocus: true
        trailing: Component { FrameIcon { name: "switchAccount"; size: 20 * ResponsiveUtils.tvScale; color: Theme.darkTextSecondary } }
        action: () => root.switchUser()
    }
    ZirvPopupMenuItem {
        objectName: "switchServerEntry"
        width: parent.width
        label: qsTrId("userSwitchServer")
        trailing: Component { FrameIcon { name: "swap"; size: 20 * ResponsiveUtils.tvScale; color: Theme.darkTextSecondary } }
        action: () => root.switchServer()
    }
    ZirvPopupMenuItem {
        objectName: "logoutEntry"
        width: parent.width
        label: qsTrId("userLogout")
        trailing: Component { FrameIcon { name: "logout"; size: 20 * ResponsiveUtils.tvScale; color: FrameRules.danger } }
        action: () => root.logout()
    }
}

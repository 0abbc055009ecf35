import QtQuick
import QtQuick.Layouts
import Zirv.Frame
import Zirv.Ui

// The settings page until the settings screens come: its header (when it
// stands as a page of its own) and the signed-in user's card.
Rectangle {
    id: page
    objectName: "settingsPage"

    // Inside the mobile shell, whose header it shares.
    property bool embedded: false

    color: Theme.background === "none" ? Theme.current.scaffoldBackground : "transparent"

    AppHeaderViewModel {
        id: user
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        AppTitleBar {
            Layout.fillWidth: true
            visible: !page.embedded && !ResponsiveUtils.isMobile(page.width)
        }
        AppHeader {
            Layout.fillWidth: true
            visible: !page.embedded
            Layout.preferredHeight: visible ? implicitHeight : 0
            mode: "title"
            title: qsTrId("settingsTitle")
            compact: ResponsiveUtils.isMobile(page.width)
            showMenuButton: false
            showSearch: true
            backAction: () => FrameRoutes.pop()
            homeAction: () => FrameRoutes.goHome()
            searchAction: () => FrameRoutes.openSearch()
        }
        SmoothScrollView {
            Layout.fillWidth: true
            Layout.fillHeight: true
            leftPadding: 24
            rightPadding: 24
            topPadding: 16
            bottomPadding: 24

            Column {
                spacing: 16
                UserInfoCard {
                    width: Math.min(parent.width, 640)
                    name: user.userName
                    subtitle: AppScope.activeServer.state.hasServer ? AppScope.activeServer.state.displayName
                                                                     : qsTrId("userLoggedIn")
                    avatarUrl: user.avatarUrl
                    avatarSize: 56
                    showChevron: true
                }
            }
        }
    }
}

import QtQuick
import Zirv.Ui
import Zirv.Auth

// The page of the main window while nobody is signed in: step 0 a server
// address, step 1 the server's public users, step 2 a user name (or the
// picked user) and a password; with the quick server picker, the LAN
// transfer and the backup import. Everything it shows and does is the view
// model's; a sign-in changes the user state and the root view replaces the
// page.
Item {
    id: page
    objectName: "loginPage"

    readonly property bool tv: ResponsiveUtils.tvMode
    readonly property bool mobile: ResponsiveUtils.isMobile(width)
    readonly property alias viewModel: vm
    property var _qrHandle: null
    readonly property real _viewHeight: height - (tv ? 2 * ResponsiveUtils.tvSafePadding : 0)

    LoginViewModel {
        id: vm
        localeName: L10n.localeName
        onStepChanged: Qt.callLater(page.focusInitial)
        onSelectedUserChanged: Qt.callLater(page.focusInitial)
        onToastRequested: (kind, text) => kind === "error" ? AppToast.showError(text)
                                                           : AppToast.showSuccess(text)
        onSyncDialogDone: {
            if (page._qrHandle)
                page._qrHandle.dismiss()
            page._qrHandle = null
        }
    }

    Component.onCompleted: Qt.callLater(page.focusInitial)

    // TV mode: the first control of the step that asks for the focus. With a
    // keyboard and mouse the sign-in form puts the cursor where typing goes
    // next: the picked user's password, or the name of a manual sign-in.
    function focusInitial() {
        if (!page.tv) {
            if (vm.step === 2)
                (vm.hasSelectedUser ? passwordField : usernameField).input.forceActiveFocus()
            return
        }
        let target = null
        if (vm.step === 0)
            target = vm.showServerCard ? serverCard : addressField
        else if (vm.step === 1)
            target = userCards.count > 0 ? userCards.itemAt(0) : manualCard
        else
            target = vm.hasSelectedUser ? passwordField : usernameField
        if (target)
            target.focusPoint.forceActiveFocus()
    }
    function primaryAction() {
        if (vm.step === 0)
            vm.connect()
        else if (vm.step === 2)
            vm.signIn()
    }
    function openServerPicker() {
        ZirvPopup.show(pickerComponent, page, {
            width: 440,
            objectName: "serverPicker",
            properties: {
                currentServerId: vm.currentServerId,
                selectAction: (config) => vm.pickServer(config.id),
                addServerAction: () => vm.pickAddServer()
            }
        })
    }
    function openQrSync() {
        page._qrHandle = ZirvPopup.showDialog(qrBody, page, 400, {
            title: qsTrId("syncQrSync"),
            barrierDismissible: false,
            objectName: "syncQrDialog"
        })
    }
    function importBackup() {
        const handle = ZirvPopup.confirm(page, qsTrId("syncBackupImport"),
                                         qsTrId("syncBackupImportConfirm"), qsTrId("commonConfirm"),
                                         { confirmColor: AuthStyle.dangerAccent,
                                           objectName: "backupImportConfirm" })
        if (!handle)
            return
        handle.closed.connect((value, hasValue) => {
            if (hasValue && value === true && page)
                page.pickBackupFile()
        })
    }
    function pickBackupFile() {
        const handle = ZirvPopup.show(backupPicker, page, { width: 480, objectName: "backupPicker" })
        if (!handle)
            return
        handle.closed.connect((value, hasValue) => {
            if (hasValue && page)
                vm.importBackupFile(value)
        })
    }
    Component {
        id: pickerComponent
        QuickServerSelectDialog {}
    }
    Component {
        id: qrBody
        SyncQrDialogBody {}
    }
    Component {
        id: backupPicker
        BackupFileDialog {}
    }

    // The page's own background, by theme: none over the wallpapers, the sky
    // gradient for the frosted theme, white for the light one and a dark
    // gradient for every other.
    Rectangle {
        anchors.fill: parent
        color: Theme.darkBackground
    }
    ThemeBackground {
        anchors.fill: parent
        visible: Theme.themeName === "appletv"
        kind: "skyGradient"
    }
    Rectangle {
        anchors.fill: parent
        visible: Theme.themeName === "light"
        color: AuthStyle.lightPage
    }
    Rectangle {
        objectName: "loginBackground"
        anchors.fill: parent
        visible: ["blueradiance", "superman", "wmc", "appletv", "light"].indexOf(Theme.themeName) < 0
        gradient: Gradient {
            GradientStop { position: 0.0; color: Theme.darkGradientTop }
            GradientStop { position: 0.5; color: Theme.darkGradientBottom }
            GradientStop { position: 1.0; color: AuthStyle.gradientEnd }
        }
    }

    TvSafeArea {
        anchors.fill: parent

        TvFocusGroup {
            SmoothScrollView {
                id: scroller
                anchors.fill: parent
                readonly property real pad: page.mobile ? 16 : 24
                leftPadding: pad
                rightPadding: pad
                topPadding: pad
                bottomPadding: pad

                Item {
                    // At least the view's height, so a short form sits in the middle.
                    implicitHeight: Math.max(column.implicitHeight, page._viewHeight - 2 * scroller.pad)

                    Column {
                        id: column
                        objectName: "loginColumn"
                        width: Math.min(parent.width, page.mobile ? 360 : 420)
                        x: (parent.width - width) / 2
                        y: Math.max(0, (parent.height - implicitHeight) / 2)
                        spacing: 0

                        // --- the logo block ---------------------------------------------
                        Item {
                            anchors.horizontalCenter: parent.horizontalCenter
                            width: 88
                            height: 88
                            SoftShadow {
                                anchors.fill: parent
                                radius: 20
                                blur: 20
                                spread: 5
                                color: AuthStyle.brandGlow
                            }
                            Image {
                                objectName: "loginLogo"
                                anchors.fill: parent
                                source: "qrc:/assets/images/logo.png"
                                sourceSize.width: 264
                                sourceSize.height: 264
                                smooth: true
                                mipmap: true
                            }
                        }
                        Item { width: 1; height: 28 }
                        Text {
                            objectName: "productWord"
                            anchors.horizontalCenter: parent.horizontalCenter
                            text: "zirv"
                            font.family: Theme.font.family
                            font.pixelSize: 32 * Theme.textScale
                            font.bold: true
                            font.letterSpacing: 0.5
                            color: Theme.current.textPrimary
                        }
                        Item { width: 1; height: 8 }
                        Text {
                            objectName: "stepSubtitle"
                            anchors.horizontalCenter: parent.horizontalCenter
                            text: vm.step === 0 ? qsTrId("authConnectToServer")
                                : vm.step === 1 ? qsTrId("authSelectUser")
                                : qsTrId("authLoginToAccount")
                            font.family: Theme.font.family
                            font.pixelSize: 15 * Theme.textScale
                            color: AuthStyle.grey
                        }
                        Item { width: 1; height: 40 }

                        // --- step 0 -------------------------------------------------------
                        TvFocusHighlight {
                            id: serverCard
                            objectName: "serverSelectionCard"
                            visible: vm.step === 0 && vm.showServerCard
                            width: column.width
                            borderRadius: 8
                            onPressed: page.openServerPicker()

                            Rectangle {
                                width: serverCard.width
                                height: Math.max(60, serverRow.implicitHeight + 24)
                                radius: 8
                                color: serverCard.focused ? "transparent" : DarkContentScope.contentSurface
                                border.width: serverCard.focused ? 0 : 1
                                border.color: Theme.current.divider

                                Row {
                                    id: serverRow
                                    x: 12
                                    anchors.verticalCenter: parent.verticalCenter
                                    width: parent.width - 24
                                    spacing: 12
                                    Rectangle {
                                        anchors.verticalCenter: parent.verticalCenter
                                        width: 36
                                        height: 36
                                        radius: 8
                                        color: Qt.rgba(Theme.accentColor.r, Theme.accentColor.g,
                                                       Theme.accentColor.b, serverCard.focused ? 0.3 : 0.2)
                                        AuthIcon {
                                            anchors.centerIn: parent
                                            name: "server"
                                            size: 20
                                            color: AuthStyle.brandGreen
                                        }
                                    }
                                    Column {
                                        anchors.verticalCenter: parent.verticalCenter
                                        width: parent.width - 36 - 24 - 2 * parent.spacing
                                        spacing: 2
                                        Text {
                                            objectName: "serverCardTitle"
                                            width: parent.width
                                            text: vm.hasCurrentServer ? vm.currentServerTitle
                                                                      : qsTrId("authSelectServer")
                                            elide: Text.ElideRight
                                            maximumLineCount: 1
                                            font.family: Theme.font.family
                                            font.pixelSize: 15 * Theme.textScale
                                            font.weight: Font.DemiBold
                                            color: serverCard.focused ? AuthStyle.focusedInk
                                                 : vm.hasCurrentServer ? Theme.current.textPrimary
                                                 : Theme.current.textSecondary
                                        }
                                        Text {
                                            objectName: "serverCardUrl"
                                            visible: vm.hasCurrentServer
                                            width: parent.width
                                            text: vm.currentServerUrl
                                            elide: Text.ElideRight
                                            maximumLineCount: 1
                                            font.family: Theme.font.family
                                            font.pixelSize: 12 * Theme.textScale
                                            color: serverCard.focused ? AuthStyle.focusedInkMuted
                                                                      : Theme.current.textSecondary
                                        }
                                    }
                                    AuthIcon {
                                        anchors.verticalCenter: parent.verticalCenter
                                        name: "dropDown"
                                        size: 24
                                        color: serverCard.focused ? AuthStyle.focusedInkMuted
                                                                  : Theme.current.textSecondary
                                    }
                                }
                                MouseArea {
                                    anchors.fill: parent
                                    cursorShape: Qt.PointingHandCursor
                                    onClicked: page.openServerPicker()
                                }
                            }
                        }
                        Item { width: 1; height: 16; visible: serverCard.visible }
                        AuthTextField {
                            id: addressField
                            objectName: "serverAddressField"
                            visible: vm.step === 0
                            width: column.width
                            label: qsTrId("authServerAddress")
                            hint: qsTrId("authServerAddressHint")
                            icon: "serverOutline"
                            text: vm.serverAddress
                            onEdited: (text) => vm.serverAddress = text
                            onSubmitted: vm.connect()
                        }
                        Item { width: 1; height: 24; visible: vm.step === 0 }

                        // --- steps 1 and 2: the connected server --------------------------
                        Rectangle {
                            objectName: "connectedServerCard"
                            visible: vm.step !== 0
                            width: column.width
                            height: Math.max(60, connectedRow.implicitHeight + 24)
                            radius: 8
                            color: DarkContentScope.contentSurface
                            border.width: 1
                            border.color: AuthStyle.brandBorder

                            Row {
                                id: connectedRow
                                x: 12
                                anchors.verticalCenter: parent.verticalCenter
                                width: parent.width - 24
                                spacing: 12
                                Rectangle {
                                    anchors.verticalCenter: parent.verticalCenter
                                    width: 36
                                    height: 36
                                    radius: 8
                                    color: Qt.rgba(Theme.accentColor.r, Theme.accentColor.g,
                                                   Theme.accentColor.b, 0.2)
                                    AuthIcon {
                                        anchors.centerIn: parent
                                        name: "checkCircle"
                                        size: 20
                                        color: AuthStyle.brandGreen
                                    }
                                }
                                Column {
                                    anchors.verticalCenter: parent.verticalCenter
                                    width: parent.width - 36 - parent.spacing
                                    spacing: 2
                                    Text {
                                        objectName: "connectedServerName"
                                        width: parent.width
                                        text: vm.connectedServerName !== "" ? vm.connectedServerName
                                                                            : qsTrId("appName")
                                        elide: Text.ElideRight
                                        font.family: Theme.font.family
                                        font.pixelSize: 15 * Theme.textScale
                                        font.weight: Font.DemiBold
                                        color: Theme.current.textPrimary
                                    }
                                    Text {
                                        objectName: "connectedServerVersion"
                                        visible: vm.connectedServerVersion !== ""
                                        width: parent.width
                                        text: vm.connectedServerVersion
                                        elide: Text.ElideRight
                                        font.family: Theme.font.family
                                        font.pixelSize: 13 * Theme.textScale
                                        color: Theme.current.textSecondary
                                    }
                                }
                            }
                        }
                        Item { width: 1; height: 20; visible: vm.step !== 0 }

                        // --- step 1: the users -------------------------------------------
                        Column {
                            objectName: "publicUsersGrid"
                            visible: vm.step === 1
                            width: column.width
                            spacing: 12
                            Text {
                                visible: vm.publicUsers.count > 0
                                text: qsTrId("authSelectAccount")
                                font.family: Theme.font.family
                                font.pixelSize: 13 * Theme.textScale
                                color: AuthStyle.grey
                            }
                            CenteredWrapRow {
                                id: userFlow
                                width: parent.width
                                height: implicitHeight
                                spacing: 12
                                Repeater {
                                    id: userCards
                                    model: vm.publicUsers
                                    LoginUserCard {
                                        objectName: "userCard" + index
                                        name: model.name
                                        initial: model.initial
                                        imageUrl: model.imageUrl
                                        hasPassword: model.hasPassword
                                        onTap: vm.selectUser(index)
                                    }
                                }
                                LoginUserCard {
                                    id: manualCard
                                    objectName: "manualLoginCard"
                                    manual: true
                                    onTap: vm.showManualLogin()
                                }
                            }
                        }
                        Item { width: 1; height: 16; visible: vm.step === 1 }

                        // --- step 2: the sign-in form ------------------------------------
                        AuthTextField {
                            id: usernameField
                            objectName: "usernameField"
                            visible: vm.step === 2 && !vm.hasSelectedUser
                            width: column.width
                            label: qsTrId("authUsername")
                            icon: "person"
                            text: vm.username
                            errorText: vm.usernameError
                            onEdited: (text) => vm.username = text
                            onSubmitted: passwordField.input.forceActiveFocus()
                        }
                        Rectangle {
                            objectName: "selectedUserCard"
                            visible: vm.step === 2 && vm.hasSelectedUser
                            width: column.width
                            height: 64
                            radius: 8
                            color: DarkContentScope.contentSurface
                            border.width: 1
                            border.color: AuthStyle.brandBorder

                            Item {
                                id: selectedAvatar
                                x: 12
                                anchors.verticalCenter: parent.verticalCenter
                                width: 40
                                height: 40
                                Rectangle {
                                    anchors.fill: parent
                                    radius: width / 2
                                    color: AuthStyle.avatarFill
                                }
                                Text {
                                    anchors.centerIn: parent
                                    text: vm.selectedUserInitial
                                    font.family: Theme.font.family
                                    font.pixelSize: 40 * 0.4
                                    font.weight: Font.DemiBold
                                    color: AuthStyle.onAvatar
                                }
                                AppNetworkImage {
                                    anchors.fill: parent
                                    visible: vm.selectedUserImageUrl !== ""
                                    imageUrl: vm.selectedUserImageUrl
                                    placeholder: Item {}
                                    errorWidget: Item {}
                                }
                                CornerMask {
                                    anchors.fill: parent
                                    visible: vm.selectedUserImageUrl !== ""
                                    radius: width / 2
                                    color: DarkContentScope.contentSurface
                                }
                            }
                            Column {
                                x: selectedAvatar.x + selectedAvatar.width + 12
                                anchors.verticalCenter: parent.verticalCenter
                                width: parent.width - x - closeSelected.width - 16
                                spacing: 2
                                Text {
                                    objectName: "selectedUserName"
                                    width: parent.width
                                    text: vm.selectedUserName
                                    elide: Text.ElideRight
                                    font.family: Theme.font.family
                                    font.pixelSize: 15 * Theme.textScale
                                    font.weight: Font.DemiBold
                                    color: Theme.current.textPrimary
                                }
                                Text {
                                    width: parent.width
                                    text: qsTrId("authEnterPassword")
                                    elide: Text.ElideRight
                                    font.family: Theme.font.family
                                    font.pixelSize: 13 * Theme.textScale
                                    color: AuthStyle.grey
                                }
                            }
                            TvFocusableButton {
                                id: closeSelected
                                objectName: "closeSelectedUser"
                                anchors.right: parent.right
                                anchors.rightMargin: 8
                                anchors.verticalCenter: parent.verticalCenter
                                minWidth: 40
                                minHeight: 40
                                borderRadius: 20
                                onTap: vm.goBackToUserSelection()
                                Item {
                                    width: 36
                                    height: 36
                                    AuthIcon {
                                        anchors.centerIn: parent
                                        name: "close"
                                        size: 20
                                        color: closeSelected.focused ? AuthStyle.focusedInk : AuthStyle.grey
                                    }
                                }
                            }
                        }
                        Item { width: 1; height: 16; visible: vm.step === 2 }
                        AuthTextField {
                            id: passwordField
                            objectName: "passwordField"
                            visible: vm.step === 2
                            width: column.width
                            label: qsTrId("syncWebdavPassword")
                            icon: "lockOutline"
                            obscure: true
                            text: vm.password
                            onEdited: (text) => vm.password = text
                            onSubmitted: vm.signIn()
                        }
                        Item { width: 1; height: 24; visible: vm.step === 2 }

                        // --- the error -----------------------------------------------------
                        Rectangle {
                            objectName: "errorCard"
                            visible: vm.errorMessage !== ""
                            width: column.width
                            height: errorText.implicitHeight + 24
                            radius: 8
                            color: AuthStyle.errorFill
                            border.width: 1
                            border.color: AuthStyle.errorBorder
                            AuthIcon {
                                x: 12
                                y: 12
                                name: "error"
                                size: 20
                                color: AuthStyle.error
                            }
                            Text {
                                id: errorText
                                objectName: "errorText"
                                x: 12 + 20 + 12
                                y: 12
                                width: parent.width - x - 12
                                text: vm.errorMessage
                                wrapMode: Text.Wrap
                                font.family: Theme.font.family
                                font.pixelSize: 14 * Theme.textScale
                                color: AuthStyle.error
                            }
                        }
                        Item { width: 1; height: 24; visible: vm.errorMessage !== "" }

                        // --- the primary button ------------------------------------------
                        TvFocusHighlight {
                            id: primary
                            objectName: "primaryButton"
                            visible: vm.step !== 1
                            width: column.width
                            borderRadius: 8
                            onPressed: if (!vm.isLoading) page.primaryAction()

                            Rectangle {
                                width: primary.width
                                height: 50
                                radius: 8
                                color: primary.focused ? AuthStyle.focusedButton
                                     : vm.isLoading ? Qt.rgba(Theme.accentColor.r, Theme.accentColor.g,
                                                              Theme.accentColor.b, 0.5)
                                     : Theme.accentColor
                                Text {
                                    objectName: "primaryLabel"
                                    anchors.centerIn: parent
                                    visible: !vm.isLoading
                                    text: vm.step === 0 ? qsTrId("authConnect") : qsTrId("authLogin")
                                    font.family: Theme.font.family
                                    font.pixelSize: 16 * Theme.textScale
                                    font.weight: Font.DemiBold
                                    color: primary.focused ? AuthStyle.focusedInk : AuthStyle.onAccent
                                }
                                AuthSpinner {
                                    objectName: "primarySpinner"
                                    anchors.centerIn: parent
                                    visible: vm.isLoading
                                    size: 24
                                    color: primary.focused ? AuthStyle.focusedInk : AuthStyle.onAccent
                                }
                                MouseArea {
                                    anchors.fill: parent
                                    enabled: !vm.isLoading
                                    cursorShape: Theme.cursorFor(!vm.isLoading)
                                    onClicked: page.primaryAction()
                                }
                            }
                        }

                        // --- the secondary actions ---------------------------------------
                        Item { width: 1; height: 20 }
                        CenteredWrapRow {
                            id: actions
                            objectName: "bottomActions"
                            width: column.width
                            height: implicitHeight
                            spacing: 8
                            LoginBottomAction {
                                objectName: "selectExistingServer"
                                visible: vm.step === 0 && vm.hasSavedServers
                                icon: "list"
                                label: qsTrId("authSelectExistingServer")
                                onTriggered: page.openServerPicker()
                            }
                            LoginBottomAction {
                                objectName: "backToServer"
                                visible: vm.step === 1
                                icon: "back"
                                label: qsTrId("authChangeServer")
                                onTriggered: vm.changeServer()
                            }
                            LoginBottomAction {
                                objectName: "backToUsers"
                                visible: vm.step === 2 && vm.publicUsers.count > 0
                                icon: "back"
                                label: qsTrId("authSelectUser")
                                onTriggered: vm.goBackToUserSelection()
                            }
                            LoginBottomAction {
                                objectName: "changeServer"
                                visible: vm.step === 2
                                icon: "swap"
                                label: qsTrId("authChangeServer")
                                onTriggered: page.openServerPicker()
                            }
                            LoginBottomAction {
                                objectName: "qrSync"
                                icon: "qrCode"
                                label: qsTrId("syncQrSync")
                                onTriggered: page.openQrSync()
                            }
                            LoginBottomAction {
                                objectName: "importBackup"
                                icon: "upload"
                                label: qsTrId("syncBackupImport")
                                onTriggered: page.importBackup()
                            }
                        }
                    }
                }
            }
        }
    }
}

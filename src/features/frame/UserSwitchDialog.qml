import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zirv.Ui
import Zirv.Frame

// The user-switch dialog: the public users of the active server, and the
// password of the one chosen. What it shows comes from UserSwitchViewModel.
ZirvDialog {
    id: dialog
    objectName: "userSwitchBody"

    readonly property bool tv: ResponsiveUtils.tvMode
    property UserSwitchViewModel viewModel: UserSwitchViewModel {
        localeName: L10n.localeName
        onSignedIn: {
            // Only while this dialog is the top surface.
            if (PopupStack.top !== null && PopupStack.top === PopupStack.handleFor(dialog))
                ZirvPopup.close(dialog)
        }
    }
    readonly property UserSwitchViewModel vm: viewModel

    title: qsTrId("userSwitchUser")
    customIcon: Component {
        FrameIcon { name: "switchAccount"; size: 20; color: Theme.darkTextSecondary }
    }
    showClose: true
    scrollable: false
    // In TV mode a close button whose cross stays readable on the highlight.
    closeButton: tv ? tvClose : null

    readonly property Component tvClose: Component {
        TvFocusableButton {
            id: close
            objectName: "dialogCloseButton"
            minWidth: 40
            minHeight: 40
            borderRadius: 20
            onTap: ZirvPopup.close(dialog)
            Item {
                width: 40
                height: 40
                FrameIcon {
                    anchors.centerIn: parent
                    name: "close"
                    size: 20
                    color: close.focused ? FrameRules.focusedInk : WidgetPalette.strongText
                }
            }
        }
    }

    // The password view opens with the field ready: its highlight in TV
    // mode, the input itself otherwise.
    function focusPassword() {
        if (dialog.tv)
            passwordHighlight.focusPoint.forceActiveFocus()
        else
            passwordField.forceActiveFocus()
    }

    Item {
        implicitWidth: 352
        implicitHeight: body.implicitHeight

        Connections {
            target: dialog.vm
            function onPhaseChanged() {
                if (dialog.vm.phase === "password")
                    Qt.callLater(dialog.focusPassword)
            }
        }

        Column {
            id: body
            width: parent.width

            // Loading.
            Item {
                visible: dialog.vm.phase === "loading"
                width: parent.width
                height: visible ? 100 : 0
                FrameProgressRing {
                    objectName: "userSwitchLoading"
                    anchors.centerIn: parent
                    size: 32
                    strokeWidth: 3
                    color: Theme.accentColor
                }
            }

            // The error of the fetch, or no users at all.
            Column {
                visible: dialog.vm.phase === "error" || dialog.vm.phase === "empty"
                width: parent.width
                spacing: 12
                topPadding: 12
                bottomPadding: 12
                FrameIcon {
                    anchors.horizontalCenter: parent.horizontalCenter
                    name: dialog.vm.phase === "error" ? "error" : "people"
                    size: 48
                    color: WidgetPalette.mutedText
                }
                Text {
                    objectName: "userSwitchMessage"
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    text: dialog.vm.phase === "error" ? dialog.vm.errorText : qsTrId("userNoPublicUsers")
                    color: WidgetPalette.strongText
                    font.family: Theme.font.family
                    font.pixelSize: 14 * Theme.textScale
                }
            }

            // The list.
            Column {
                visible: dialog.vm.phase === "list"
                width: parent.width
                spacing: 0

                ErrorBox {
                    objectName: "userListError"
                    width: parent.width
                    visible: dialog.vm.errorText !== ""
                    text: dialog.vm.errorText
                }

                Repeater {
                    model: dialog.vm.users
                    delegate: UserSwitchRow {
                        width: body.width
                        enabled: !dialog.vm.signingIn
                        onChosen: dialog.vm.selectUser(index)
                    }
                }
            }

            // The password of the chosen account.
            Column {
                visible: dialog.vm.phase === "password"
                width: parent.width
                spacing: 12

                RowLayout {
                    width: parent.width
                    FrameIconButton {
                        objectName: "passwordBack"
                        icon: "back"
                        iconSize: 20
                        color: WidgetPalette.strongText
                        onClicked: {
                            passwordField.text = ""
                            dialog.vm.back()
                        }
                    }
                    Text {
                        Layout.fillWidth: true
                        text: dialog.vm.selectedName
                        elide: Text.ElideRight
                        color: WidgetPalette.strongText
                        font.family: Theme.font.family
                        font.pixelSize: 16 * Theme.textScale
                        font.weight: Font.DemiBold
                    }
                }
                // In TV mode the arrows reach the highlight, not the input:
                // Enter moves the keyboard focus in, Escape back out.
                TvFocusHighlight {
                    id: passwordHighlight
                    width: parent.width
                    borderRadius: 8
                    onPressed: passwordField.forceActiveFocus()
                    TextField {
                        id: passwordField
                        objectName: "switchPasswordField"
                        width: body.width
                        placeholderText: qsTrId("syncWebdavPassword")
                        echoMode: TextInput.Password
                        passwordCharacter: "\u2022"
                        leftPadding: 40
                        text: dialog.vm.password
                        onTextEdited: dialog.vm.password = text
                        onAccepted: dialog.vm.submitPassword()
                        Keys.onPressed: (event) => {
                            if (dialog.tv && (event.key === Qt.Key_Escape || event.key === Qt.Key_Back)) {
                                passwordHighlight.focusPoint.forceActiveFocus()
                                event.accepted = true
                            }
                        }
                        // Filled, with 8-px corners; a 1.5-px green line while focused.
                        background: Rectangle {
                            implicitHeight: 48
                            radius: 8
                            color: Theme.dropdownFieldFill
                            border.width: passwordField.activeFocus ? 1.5 : 1
                            border.color: passwordField.activeFocus ? FrameRules.passwordFocusLine
                                                                    : WidgetPalette.surfaceBorder
                        }
                        FrameIcon {
                            x: 12
                            anchors.verticalCenter: parent.verticalCenter
                            name: "lock"
                            size: 18
                            color: WidgetPalette.mutedText
                        }
                    }
                }
                ErrorBox {
                    objectName: "passwordError"
                    width: parent.width
                    visible: dialog.vm.errorText !== ""
                    text: dialog.vm.errorText
                }
                TvFocusableButton {
                    objectName: "switchSignInButton"
                    width: parent.width
                    borderRadius: 8
                    onTap: dialog.vm.submitPassword()
                    Rectangle {
                        width: body.width
                        height: 44
                        radius: 8
                        color: dialog.vm.signingIn ? Qt.rgba(Theme.accentColor.r, Theme.accentColor.g,
                                                             Theme.accentColor.b, 0.5)
                                                   : Theme.accentColor
                        Text {
                            anchors.centerIn: parent
                            visible: !dialog.vm.signingIn
                            text: qsTrId("authLogin")
                            color: FrameRules.onAccent
                            font.family: Theme.font.family
                            font.pixelSize: 15 * Theme.textScale
                            font.weight: Font.DemiBold
                        }
                        FrameProgressRing {
                            anchors.centerIn: parent
                            size: 20
                            strokeWidth: 2
                            color: FrameRules.onAccent
                            visible: dialog.vm.signingIn
                        }
                    }
                }
            }
        }
    }

    component ErrorBox: Rectangle {
        id: box
        property alias text: message.text
        height: visible ? Math.max(message.contentHeight, errorIcon.height) + 20 : 0
        radius: 8
        color: Qt.rgba(FrameRules.danger.r, FrameRules.danger.g, FrameRules.danger.b, 0.1)
        FrameIcon {
            id: errorIcon
            x: 10
            y: 10 + Math.max(0, (message.contentHeight / Math.max(1, message.lineCount) - height) / 2)
            name: "error"
            size: dialog.tv ? 20 : 16
            color: FrameRules.danger
        }
        Text {
            id: message
            x: errorIcon.x + errorIcon.width + 8
            y: 10
            width: box.width - x - 10
            wrapMode: Text.Wrap
            color: FrameRules.danger
            font.family: Theme.font.family
            font.pixelSize: 13 * Theme.textScale
        }
    }
}

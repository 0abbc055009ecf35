import QtQuick
import QtQuick.Layouts
import QtQuick.Window
import Zirv.Ui
import Zirv.Auth

// The quick server picker, opened through ZirvPopup.show as a dialog's
// content: one card per saved server (filtered by the search), the edit and
// delete of a server inside the dialog, and the add-server row. Choosing a
// card calls `selectAction` with the server (a serverConfigMap) and closes
// the dialog with it; the add-server row closes the dialog first and then
// calls `addServerAction`. The dialog connects nothing by itself.
ZirvDialog {
    id: dialog
    objectName: "quickServerSelectDialog"

    property string currentServerId
    property var selectAction: null
    property var addServerAction: null
    readonly property bool tv: ResponsiveUtils.tvMode
    readonly property bool mobile: ResponsiveUtils.isMobile(Window.width > 0 ? Window.width : 1280)
    property QuickServerSelectViewModel viewModel: QuickServerSelectViewModel {
        currentServerId: dialog.currentServerId
    }
    readonly property QuickServerSelectViewModel vm: viewModel

    function choose(id) {
        const config = vm.server(id)
        if (config.id === undefined)
            return
        const select = dialog.selectAction
        if (select)
            select(config)
        ZirvPopup.close(dialog, config)
    }
    function addServer() {
        const add = dialog.addServerAction
        ZirvPopup.close(dialog)
        if (add)
            add()
    }
    function editServer(id, displayName, nameHint, url) {
        ZirvPopup.show(editDialog, dialog, {
            width: 400,
            barrierDismissible: false,
            objectName: "serverEditDialog",
            properties: { viewModel: vm, serverId: id, displayName: displayName,
                          nameHint: nameHint, url: url }
        })
    }
    function deleteServer(id, displayName) {
        const model = vm
        const handle = ZirvPopup.confirm(dialog, qsTrId("serverConfirmDelete"),
                                         L10n.fill(qsTrId("serverConfirmDeleteMessage"), [displayName]),
                                         qsTrId("commonDelete"),
                                         { confirmColor: AuthStyle.error, objectName: "serverDeleteConfirm" })
        if (!handle)
            return
        handle.closed.connect((value, hasValue) => {
            // Only while the card is still shown.
            if (!hasValue || value !== true || !dialog || !model)
                return
            model.deleteServer(id)
            AppToast.showSuccess(L10n.fill(qsTrId("serverDeleted"), [displayName]))
        })
    }

    title: vm.showSearch ? "" : qsTrId("authSelectServer")
    customIcon: vm.showSearch ? null : titleIcon
    headerField: vm.showSearch ? searchField : null
    trailing: vm.hasServers ? searchToggle : null
    closeButton: dialog.tv ? tvClose : null
    showClose: true
    scrollable: false
    contentPadding: ({ left: 0, top: 0, right: 0, bottom: 0 })

    readonly property Component titleIcon: Component {
        AuthIcon {
            name: "server"
            size: 20
            color: Theme.darkTextSecondary
        }
    }
    readonly property Component searchField: Component {
        AuthTextField {
            objectName: "serverSearchField"
            implicitWidth: 200
            label: ""
            hint: qsTrId("serverSearchHint")
            icon: "search"
            text: dialog.vm.searchQuery
            onEdited: (text) => dialog.vm.searchQuery = text
            Component.onCompleted: input.forceActiveFocus()
        }
    }
    readonly property Component searchToggle: Component {
        TvFocusableButton {
            objectName: "serverSearchToggle"
            minWidth: 36
            minHeight: 36
            borderRadius: 18
            onTap: dialog.vm.toggleSearch()
            Item {
                width: dialog.tv ? 24 : 32
                height: width
                AuthIcon {
                    anchors.centerIn: parent
                    name: dialog.vm.showSearch ? "close" : "search"
                    size: 18
                    color: dialog.vm.showSearch ? AuthStyle.brandGreen : Theme.darkTextSecondary
                }
            }
        }
    }
    readonly property Component tvClose: Component {
        TvFocusableButton {
            objectName: "dialogCloseButton"
            minWidth: 36
            minHeight: 36
            borderRadius: 18
            onTap: ZirvPopup.close(dialog)
            Item {
                width: 24
                height: 24
                AuthIcon {
                    anchors.centerIn: parent
                    name: "close"
                    size: 20
                    color: WidgetPalette.strongText
                }
            }
        }
    }
    readonly property Component editDialog: Component {
        ServerEditDialog {}
    }

    ColumnLayout {
        id: body
        spacing: 0
        // Given less room than it wants, the list scrolls.
        height: parent ? Math.min(implicitHeight, parent.height) : implicitHeight

        ColumnLayout {
            objectName: "serverEmptyState"
            visible: !dialog.vm.hasServers
            Layout.fillWidth: true
            Layout.topMargin: 24
            Layout.bottomMargin: 24
            spacing: 12
            AuthIcon {
                Layout.alignment: Qt.AlignHCenter
                name: "serverOutline"
                size: 48
                color: WidgetPalette.mutedText
            }
            Text {
                Layout.alignment: Qt.AlignHCenter
                text: qsTrId("serverNoServers")
                font.family: Theme.font.family
                font.pixelSize: 15 * Theme.textScale
                font.weight: 600
                color: WidgetPalette.strongText
            }
            Text {
                Layout.fillWidth: true
                Layout.leftMargin: 24
                Layout.rightMargin: 24
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                text: qsTrId("serverNoServersHintQuick")
                font.family: Theme.font.family
                font.pixelSize: 13 * Theme.textScale
                color: WidgetPalette.mutedText
            }
        }
        Text {
            objectName: "serverNoMatch"
            visible: dialog.vm.hasServers && dialog.vm.cards.count === 0
            Layout.fillWidth: true
            Layout.topMargin: 24
            Layout.bottomMargin: 24
            horizontalAlignment: Text.AlignHCenter
            text: qsTrId("serverNoMatch")
            font.family: Theme.font.family
            font.pixelSize: 14 * Theme.textScale
            color: WidgetPalette.mutedText
        }
        ListView {
            id: list
            objectName: "serverList"
            visible: count > 0
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.preferredHeight: contentHeight
            implicitHeight: contentHeight
            clip: true
            spacing: 0
            boundsBehavior: Flickable.StopAtBounds
            model: dialog.vm.cards
            delegate: Item {
                width: list.width
                height: card.height + 12
                ServerCard {
                    id: card
                    x: 16
                    width: parent.width - 32
                    serverId: model.serverId
                    displayName: model.displayName
                    address: model.address
                    avatarUrl: model.avatarUrl
                    isCurrent: model.isCurrent
                    countEntries: model.countEntries
                    canEdit: dialog.vm.canEdit
                    mobile: dialog.mobile
                    // TV mode: the first focus goes to the current server, else the first.
                    autofocus: model.isCurrent || (index === 0 && !dialog.vm.currentShown)
                    onSelected: dialog.choose(model.serverId)
                    onEditRequested: dialog.editServer(model.serverId, model.displayName,
                                                       model.nameHint, model.url)
                    onDeleteRequested: dialog.deleteServer(model.serverId, model.displayName)
                }
            }
        }
        TvFocusHighlight {
            id: addRow
            objectName: "serverAddNew"
            Layout.fillWidth: true
            Layout.leftMargin: 8
            Layout.rightMargin: 8
            Layout.bottomMargin: 8
            borderRadius: 8
            onPressed: dialog.addServer()

            Rectangle {
                width: addRow.width
                height: 48
                radius: 8
                color: addTap.pressed ? Theme.current.focus
                     : addHover.hovered && !addRow.focusPoint.tvMode ? Theme.current.hover : "transparent"
                Row {
                    x: 16
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 12
                    AuthIcon {
                        anchors.verticalCenter: parent.verticalCenter
                        name: "add"
                        size: 20
                        color: addRow.focused ? AuthStyle.focusedInk : AuthStyle.brandGreen
                    }
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: qsTrId("serverAddNew")
                        font.family: Theme.font.family
                        font.pixelSize: 14 * Theme.textScale
                        font.weight: 500
                        color: addRow.focused ? AuthStyle.focusedInk : WidgetPalette.strongText
                    }
                }
                TapHandler {
                    id: addTap
                    onTapped: dialog.addServer()
                }
                HoverHandler {
                    id: addHover
                    cursorShape: Qt.PointingHandCursor
                }
            }
        }
    }
}

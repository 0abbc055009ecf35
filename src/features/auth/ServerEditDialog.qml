import QtQuick
import QtQuick.Layouts
import Zirv.Ui
import Zirv.Auth

// The picker's edit of one saved server: its display name and address. Save
// refuses an address that is empty after trimming; otherwise it hands the
// edit to the picker's view model (which saves it without waiting), closes,
// and shows the success toast.
ZirvDialog {
    id: edit
    objectName: "serverEdit"

    property QuickServerSelectViewModel viewModel
    property string serverId
    property string displayName
    property string nameHint
    property string url
    property string addressError

    function save() {
        if (!edit.viewModel || !edit.viewModel.isAddressValid(addressField.text)) {
            edit.addressError = qsTrId("validationEnterServerAddress")
            return
        }
        const name = edit.viewModel.saveEdit(edit.serverId, nameField.text, addressField.text)
        ZirvPopup.close(edit, true)
        if (name !== "")
            AppToast.showSuccess(L10n.fill(qsTrId("serverUpdated"), [name]))
    }

    title: qsTrId("serverEdit") + " - " + edit.displayName
    showClose: false
    scrollable: false

    ColumnLayout {
        spacing: 16

        AuthTextField {
            id: nameField
            objectName: "serverEditName"
            Layout.fillWidth: true
            label: qsTrId("serverDisplayName")
            hint: edit.nameHint
            icon: "server"
            text: edit.displayName
        }
        AuthTextField {
            id: addressField
            objectName: "serverEditAddress"
            Layout.fillWidth: true
            label: qsTrId("authServerAddress")
            hint: qsTrId("authServerAddressHint")
            icon: "serverOutline"
            text: edit.url
            errorText: edit.addressError
            onEdited: edit.addressError = ""
            onSubmitted: edit.save()
            Component.onCompleted: Qt.callLater(() => input.forceActiveFocus())
        }
    }

    actions: [
        ZirvCancelAction {
            objectName: "serverEditCancel"
            onTriggered: ZirvPopup.close(edit)
        },
        ZirvConfirmAction {
            objectName: "serverEditSave"
            label: qsTrId("screenshotSave")
            onTriggered: edit.save()
        }
    ]
}

import QtQuick
import Zirv.Ui

// The body of ZirvPopup.confirm: cancel closes the surface with false,
// confirm with true (the first focus in TV mode), the close button with
// nothing.
ZirvDialog {
    id: confirmDialog
    objectName: "confirmDialog"

    property string message
    property string confirmText
    property string cancelText
    property color confirmColor: Theme.accentColor

    showClose: true
    scrollable: false

    Text {
        objectName: "confirmMessage"
        visible: confirmDialog.message !== ""
        text: confirmDialog.message
        wrapMode: Text.Wrap
        font.family: Theme.font.family
        font.pixelSize: 14 * Theme.textScale
        color: WidgetPalette.strongText
    }

    actions: [
        ZirvCancelAction {
            objectName: "confirmCancel"
            label: confirmDialog.cancelText
            onTriggered: PopupStack.closeFor(confirmDialog, false)
        },
        ZirvConfirmAction {
            objectName: "confirmConfirm"
            label: confirmDialog.confirmText
            backgroundColor: confirmDialog.confirmColor
            autofocus: true
            onTriggered: PopupStack.closeFor(confirmDialog, true)
        }
    ]
}

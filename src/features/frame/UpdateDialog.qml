import QtQuick
import Zirv.Ui
import Zirv.Frame

// The update dialog's place until the self-update issue fills it: the
// release's version under the title, and "Later".
ZirvDialog {
    id: dialog
    objectName: "updateDialog"

    // The version the feed names.
    property string version

    title: qsTrId("updateTitle")
    showClose: true
    scrollable: false

    Text {
        objectName: "updateVersion"
        width: 352
        text: dialog.version !== "" ? "v" + dialog.version : ""
        wrapMode: Text.Wrap
        color: WidgetPalette.strongText
        font.family: Theme.font.family
        font.pixelSize: 14 * Theme.textScale
    }

    actions: [
        ZirvCancelAction {
            objectName: "updateLater"
            label: qsTrId("updateLater")
            onTriggered: ZirvPopup.close(dialog)
        }
    ]
}

import QtQuick
import QtQuick.Layouts
import Zirv.Ui

// What the screenshot tour opens over the start page through the automation
// channel (made only when the channel is on): a confirmation, a menu at a
// trigger, a sheet and a success toast with a second line.
Item {
    id: hooks
    objectName: "tourPopups"
    // Found by the tour only while shown.
    width: 1
    height: 1

    // Where the tour's menu opens: a trigger near the top-left corner.
    readonly property point menuTrigger: Qt.point(48, 96)
    readonly property size menuTriggerSize: Qt.size(40, 40)

    Component {
        id: menu
        ColumnLayout {
            spacing: 0
            ZirvPopupMenuItem { Layout.fillWidth: true; label: qsTrId("actionOpen"); autofocus: true }
            ZirvPopupMenuItem { Layout.fillWidth: true; label: qsTrId("actionAddFavorite") }
            ZirvPopupMenuItem {
                Layout.fillWidth: true
                label: qsTrId("actionScanLibraryFiles")
                icon: "check"
            }
            ZirvPopupMenuItem { Layout.fillWidth: true; label: qsTrId("actionMore") }
        }
    }
    Component {
        id: sheet
        ZirvDialog {
            title: qsTrId("commonTip")
            Column {
                spacing: 12
                Repeater {
                    model: 12
                    Text {
                        // A repeated line has no parent until the column takes it.
                        width: parent ? parent.width : 0
                        wrapMode: Text.Wrap
                        text: qsTrId("commonDiscardChanges")
                        font.family: Theme.font.family
                        font.pixelSize: 14 * Theme.textScale
                        color: WidgetPalette.strongText
                    }
                }
            }
        }
    }

    function openDialog() {
        return ZirvPopup.confirm(hooks, qsTrId("commonTip"), qsTrId("commonDiscardChanges"),
                                 qsTrId("commonConfirm"),
                                 { objectName: "tourDialog" }) !== null
    }
    function openMenu() {
        return ZirvPopup.show(menu, hooks, { variant: "menu", triggerPosition: menuTrigger,
                                             triggerSize: menuTriggerSize,
                                             objectName: "tourMenu" }) !== null
    }
    function openSheet() {
        return ZirvPopup.show(sheet, hooks, { mobileSheet: true, objectName: "tourSheet" }) !== null
    }
    function showToast() {
        AppToast.showSuccess(qsTrId("commonSaved"), qsTrId("commonCopied"))
        return true
    }
}

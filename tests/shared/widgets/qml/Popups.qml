import QtQuick
import QtQuick.Controls
import Zirv.Ui

// Opens the shared surfaces for tst_popup_views and records how they close.
Item {
    id: root
    width: 1280
    height: 800

    property var lastValue
    property bool lastHasValue: false
    property int results: 0
    property int underneathTaps: 0
    property int actions: 0
    property int menuRuns: 0
    property int loadingRuns: 0

    // A page under the popups and the toast layer.
    MouseArea {
        anchors.fill: parent
        onClicked: root.underneathTaps += 1
    }
    // What a frame keeps at the window's bottom edge (its navigation).
    property real toastInset: 0
    ToastLayer {
        bottomInset: root.toastInset
        parent: Overlay.overlay ? Overlay.overlay.parent : root
        z: Overlay.overlay ? Overlay.overlay.z + 1 : 0
        anchors.fill: parent
    }

    Component {
        id: block
        Rectangle { implicitWidth: 200; implicitHeight: 160; color: "steelblue" }
    }
    Component {
        id: tallBlock
        Rectangle { implicitWidth: 200; implicitHeight: 2000; color: "steelblue" }
    }
    Component {
        id: menu
        Column {
            width: implicitWidth
            ZirvPopupMenuItem {
                objectName: "firstRow"
                label: "First"
                action: () => root.menuRuns += 1
            }
            ZirvPopupMenuItem {
                objectName: "autofocusRow"
                label: "Second"
                autofocus: true
                action: () => root.menuRuns += 10
            }
        }
    }
    Component {
        id: loadingDialog
        ZirvDialog {
            title: "Saving"
            Item { implicitHeight: 40 }
            actions: [
                ZirvConfirmAction {
                    objectName: "loadingAction"
                    label: "Save"
                    loading: true
                    autofocus: true
                    onTriggered: root.loadingRuns += 1
                }
            ]
        }
    }

    function track(handle) {
        handle.closed.connect((value, hasValue) => {
            // Also when the window goes: surfaces close with it.
            if (!root)
                return
            root.lastValue = value
            root.lastHasValue = hasValue
            root.results += 1
        })
        return handle
    }
    function open(options) {
        const o = Object.assign({ objectName: "surface" }, options)
        const tall = !!o.tall
        delete o.tall
        return track(ZirvPopup.show(tall ? tallBlock : block, root, o)) !== null
    }
    function openAbove(trigger, triggerSize) {
        return track(ZirvPopup.showAbove(trigger, triggerSize, block, root,
                                         Qt.size(root.width, root.height),
                                         { objectName: "surface" })) !== null
    }
    function openBelow(trigger, triggerSize, width) {
        return track(ZirvPopup.showBelow(block, root, trigger, triggerSize, width,
                                         { objectName: "surface" })) !== null
    }
    function confirm() {
        return track(ZirvPopup.confirm(root, "Delete?", "It cannot be undone.", "Delete",
                                       { objectName: "surface" })) !== null
    }
    function openMenu() {
        return track(ZirvPopup.show(menu, root, { variant: "menu",
                                                  triggerPosition: Qt.point(100, 100),
                                                  objectName: "surface" })) !== null
    }
    function openLoading() {
        return track(ZirvPopup.show(loadingDialog, root, { objectName: "surface" })) !== null
    }
    function longToast() {
        AppToast.show("The library could not be loaded because the server closed the "
                      + "connection before it sent the whole list of items",
                      { icon: "error", durationMs: 1500,
                        secondaryText: "Pull down to try again, or check the server's address" })
    }
    function toast() {
        AppToast.show("Load failed", { actionLabel: "Retry", durationMs: 60000,
                                       onAction: () => root.actions += 1 })
    }
}

import QtQuick
import Zirv.Ui
import Zirv.Frame

// The update dialog: the new version's tag, its notes and the status of the
// app's update service with the buttons of its phase. Closing it (the
// header's button, a tap outside, Later, Background) leaves the service
// running as it is.
ZirvDialog {
    id: dialog
    objectName: "updateDialog"

    // A LatestRelease.
    property var release

    readonly property UpdateDialogViewModel vm: UpdateDialogViewModel {
        release: dialog.release
        accentColor: Theme.accentColor
        textScale: Theme.textScale
    }

    title: vm.title
    // The version at the end must stay readable: a title too long for the
    // dialog's width goes on to a second line.
    titleLines: 2
    customIcon: Component {
        FrameIcon { name: "download"; size: 24; color: Theme.accentColor }
    }
    showClose: true
    scrollable: true
    tvFocusGroup: true
    contentPadding: ({ left: 24, top: 12, right: 24, bottom: 20 })

    Column {
        objectName: "updateContent"
        width: 352
        spacing: 0

        Item {
            objectName: "updateNotesBox"
            visible: vm.hasNotes
            width: parent.width
            height: visible ? 400 + 12 : 0

            SmoothScrollView {
                width: parent.width
                height: 400
                // Selectable, never editable; its links have no action.
                TextEdit {
                    objectName: "updateNotes"
                    width: parent ? parent.width : 0
                    text: vm.notesText
                    textFormat: TextEdit.RichText
                    wrapMode: TextEdit.Wrap
                    readOnly: true
                    selectByMouse: true
                    activeFocusOnPress: false
                    color: Theme.darkTextSecondary
                    selectionColor: Theme.accentColor
                    font.family: Theme.font.family
                    font.pixelSize: 13 * Theme.textScale
                }
            }
        }

        Row {
            objectName: "updateStatusRow"
            visible: vm.status !== ""
            spacing: 10
            CircularSpinner {
                anchors.verticalCenter: parent.verticalCenter
                visible: vm.showsSpinner
                size: 16
                stroke: 2
                color: Theme.accentColor
            }
            Text {
                objectName: "updateStatus"
                width: 352 - (vm.showsSpinner ? 26 : 0)
                text: vm.status
                wrapMode: Text.Wrap
                color: vm.statusTone === "error" ? FrameRules.updateError
                     : vm.statusTone === "accent" ? Theme.accentColor
                     : Theme.darkTextSecondary
                font.family: Theme.font.family
                font.pixelSize: 13 * Theme.textScale
            }
        }
        Item {
            visible: vm.showsBar
            width: parent.width
            height: visible ? 8 + 4 : 0

            Rectangle {
                id: track
                objectName: "updateBar"
                y: 8
                width: parent.width
                height: 4
                radius: 2
                clip: true
                color: Theme.darkDivider

                readonly property bool indeterminate: vm.barIndeterminate
                readonly property real value: vm.barValue
                readonly property color barColor: vm.barGrey ? FrameRules.pausedBar : Theme.accentColor

                Rectangle {
                    visible: !track.indeterminate
                    width: track.width * track.value
                    height: parent.height
                    radius: 2
                    color: track.barColor
                }
                Rectangle {
                    id: runner
                    visible: track.indeterminate
                    width: track.width * 0.3
                    height: parent.height
                    radius: 2
                    color: track.barColor
                    NumberAnimation on x {
                        running: track.indeterminate && track.visible
                        from: -runner.width
                        to: track.width
                        duration: 1200
                        loops: Animation.Infinite
                    }
                }
            }
        }
    }

    actions: [
        ZirvCancelAction {
            objectName: "updateLeftButton"
            visible: vm.leftLabel !== ""
            enabled: vm.leftEnabled
            opacity: enabled ? 1 : 0.38
            label: vm.leftLabel
            onTriggered: if (vm.leftPressed()) ZirvPopup.close(dialog)
        },
        ZirvConfirmAction {
            objectName: "updateRightButton"
            visible: vm.rightLabel !== ""
            label: vm.rightLabel
            onTriggered: if (vm.rightPressed()) ZirvPopup.close(dialog)
        }
    ]
}

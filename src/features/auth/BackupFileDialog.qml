import QtQuick
import QtQuick.Layouts
import Zirv.Ui
import Zirv.Auth

// The picker of a backup file: the folders and ".json" files of one folder,
// starting at home. A folder opens; a file closes the dialog with its path.
ZirvDialog {
    id: picker
    objectName: "backupFilePicker"

    property BackupFileList files: BackupFileList {}

    title: qsTrId("syncBackupImport")
    scrollable: false
    contentPadding: ({ left: 12, top: 4, right: 12, bottom: 16 })

    ColumnLayout {
        spacing: 8

        RowLayout {
            Layout.fillWidth: true
            spacing: 8
            TvFocusableButton {
                objectName: "backupFolderUp"
                enabled: picker.files.canGoUp
                opacity: enabled ? 1 : 0.4
                minWidth: 36
                minHeight: 36
                borderRadius: 18
                onTap: picker.files.goUp()
                Item {
                    width: 32
                    height: 32
                    AuthIcon {
                        anchors.centerIn: parent
                        name: "up"
                        size: 20
                        color: WidgetPalette.strongText
                    }
                }
            }
            Text {
                objectName: "backupFolder"
                Layout.fillWidth: true
                text: picker.files.folder
                elide: Text.ElideMiddle
                font.family: Theme.font.family
                font.pixelSize: 13 * Theme.textScale
                color: WidgetPalette.mutedText
            }
        }
        ListView {
            id: list
            objectName: "backupFileList"
            Layout.fillWidth: true
            Layout.preferredHeight: 320
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            model: picker.files
            delegate: TvFocusHighlight {
                id: row
                width: list.width
                borderRadius: 8
                autofocus: index === 0
                onPressed: picker.choose(index)
                Rectangle {
                    width: row.width
                    height: 40
                    radius: 8
                    color: rowHover.hovered && !row.focusPoint.tvMode ? Theme.current.hover : "transparent"
                    Row {
                        x: 8
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 12
                        AuthIcon {
                            anchors.verticalCenter: parent.verticalCenter
                            name: model.isFolder ? "folder" : "file"
                            size: 20
                            color: row.focused ? AuthStyle.focusedInkMuted
                                 : model.isFolder ? AuthStyle.grey : AuthStyle.brandGreen
                        }
                        Text {
                            anchors.verticalCenter: parent.verticalCenter
                            width: list.width - 56
                            text: model.name
                            elide: Text.ElideRight
                            font.family: Theme.font.family
                            font.pixelSize: 14 * Theme.textScale
                            color: row.focused ? AuthStyle.focusedInk : WidgetPalette.strongText
                        }
                    }
                    TapHandler {
                        onTapped: picker.choose(index)
                    }
                    HoverHandler {
                        id: rowHover
                        cursorShape: Qt.PointingHandCursor
                    }
                }
            }
        }
    }

    function choose(row) {
        const path = picker.files.open(row)
        if (path !== "")
            ZirvPopup.close(picker, path)
    }
}

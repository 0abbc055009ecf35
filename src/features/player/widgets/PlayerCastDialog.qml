import QtQuick
import Zirv.Player
import Zirv.Ui

// Play on another device: when the chooser asks, a dialog lists the
// sessions that take remote control; a pick hands them the playing item
// (the player then leaves), Cancel or a tap beside the dialog changes nothing.
Item {
    id: root

    // The page's PlayerCastChooser; none without a playback.
    property var chooser: null
    property var _handle: null

    Connections {
        target: root.chooser
        function onOpenRequested() {
            if (root._handle && !root._handle.done)
                return
            root._handle = ZirvPopup.showDialog(body, root, 360, {
                title: qsTrId("resumeCast"),
                objectName: "playerCastDialog",
                actions: [cancel],
                properties: { chooser: root.chooser }
            })
        }
    }

    Component {
        id: body
        Column {
            id: list
            property var chooser: null
            width: parent ? parent.width : 312
            spacing: 0

            Repeater {
                model: list.chooser ? list.chooser.rows : []
                ZirvPopupMenuItem {
                    required property int index
                    required property var modelData
                    objectName: "playerCastDevice" + index
                    width: list.width
                    label: modelData.label
                    autofocus: index === 0
                    action: () => {
                        list.chooser.choose(index)
                        ZirvPopup.close(list)
                    }
                }
            }
            CircularSpinner {
                objectName: "playerCastLoading"
                visible: list.chooser !== null && list.chooser.loading
                anchors.horizontalCenter: parent.horizontalCenter
                size: 24
                stroke: 2
                color: Theme.accentColor
            }
            Text {
                objectName: "playerCastNoDevices"
                visible: list.chooser !== null && list.chooser.empty
                width: list.width
                topPadding: 8
                bottomPadding: 8
                text: qsTrId("playOnDeviceNoDevices")
                color: Theme.darkTextSecondary
                font.family: Theme.font.family
                font.pixelSize: 14 * Theme.textScale
            }
        }
    }

    Component {
        id: cancel
        ZirvCancelAction {
            id: action
            objectName: "playerCastCancel"
            onTriggered: ZirvPopup.close(action)
        }
    }
}

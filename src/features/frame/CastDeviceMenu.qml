import QtQuick
import Zirv.Ui
import Zirv.Frame

// The device menu's body: a header naming the target (or "Play on another
// device"), then this device, the other sessions of this app that accept
// remote control, and while casting a red Disconnect row. While the first
// load runs with an empty list it is only the header and a large circle.
Item {
    id: root
    objectName: "castMenuBody"

    property PlayOnDeviceViewModel model
    readonly property bool casting: model && model.isCasting
    readonly property real s: ResponsiveUtils.tvScale

    signal selectCurrent()
    signal selectDevice(int row)
    signal disconnectRequested()

    // Asks for 320 px; the anchored menu gives what it allows (its cap is 280).
    implicitWidth: 320
    implicitHeight: column.implicitHeight

    Column {
        id: column
        width: parent.width

        Item {
            objectName: "castMenuHeader"
            width: parent.width
            height: headerRow.height + 24 + 1

            Row {
                id: headerRow
                x: 16
                y: 12
                width: parent.width - 32
                spacing: 12

                FrameIcon {
                    objectName: "castMenuHeaderIcon"
                    anchors.verticalCenter: parent.verticalCenter
                    name: root.casting ? "castConnected" : "cast"
                    size: 24
                    width: 24
                    height: 24
                    color: root.casting ? WidgetPalette.actionGreen : Theme.darkTextSecondary
                }
                Text {
                    objectName: "castMenuTitle"
                    anchors.verticalCenter: parent.verticalCenter
                    width: parent.width - 36
                    text: root.model ? root.model.headerTitle : ""
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    color: WidgetPalette.strongText
                    font.family: Theme.font.family
                    font.pixelSize: 14 * Theme.textScale
                    font.weight: Font.DemiBold
                }
            }
            Rectangle {
                anchors.bottom: parent.bottom
                width: parent.width
                height: 1
                color: FrameRules.hairline
            }
        }

        // The first load: only the large circle.
        Item {
            objectName: "castMenuLoading"
            visible: root.model && root.model.showsLoadingView
            width: parent.width
            height: visible ? 32 + 48 + 8 : 0

            CircularSpinner {
                x: (parent.width - 32) / 2
                y: 24
                size: 32
                stroke: 3
                color: Theme.accentColor
            }
        }

        Column {
            objectName: "castMenuList"
            visible: root.model && !root.model.showsLoadingView
            width: parent.width

            ZirvPopupMenuItem {
                objectName: "castCurrentDevice"
                width: parent.width
                label: qsTrId("playOnDeviceCurrent")
                autofocus: !root.casting
                trailing: Component {
                    FrameIcon { name: "computer"; size: 20 * ResponsiveUtils.tvScale; color: Theme.darkTextSecondary }
                }
                action: () => root.selectCurrent()
            }
            Text {
                objectName: "castMenuSection"
                visible: root.model && root.model.devices.count > 0
                leftPadding: 16
                rightPadding: 16
                topPadding: 4
                bottomPadding: 4
                text: qsTrId("playOnDeviceSection")
                color: FrameRules.sectionLabel
                font.family: Theme.font.family
                font.pixelSize: 12 * Theme.textScale
                font.weight: Font.Medium
            }
            Repeater {
                model: root.model ? root.model.devices : null
                ZirvPopupMenuItem {
                    id: deviceRow
                    required property int index
                    required property string deviceLabel
                    required property string deviceIcon
                    required property bool isTarget
                    objectName: "castDevice" + index
                    width: root.width
                    label: deviceLabel
                    autofocus: isTarget
                    trailing: Component {
                        FrameIcon { name: deviceRow.deviceIcon; size: 20 * ResponsiveUtils.tvScale; color: Theme.darkTextSecondary }
                    }
                    action: () => root.selectDevice(index)
                }
            }
            Item {
                objectName: "castMenuRefreshing"
                visible: root.model && root.model.isLoadingDevices
                width: parent.width
                height: visible ? 20 + 16 : 0
                CircularSpinner {
                    x: (parent.width - 20) / 2
                    y: 8
                    size: 20
                    stroke: 2
                    color: Theme.accentColor
                }
            }
            Text {
                objectName: "castNoDevices"
                visible: root.model && root.model.showsNoDevices
                leftPadding: 16
                rightPadding: 16
                topPadding: 8
                bottomPadding: 8
                text: qsTrId("playOnDeviceNoDevices")
                color: FrameRules.sectionLabel
                font.family: Theme.font.family
                font.pixelSize: 12 * Theme.textScale
                font.weight: Font.Medium
            }
            Column {
                visible: root.casting
                width: parent.width
                Item { width: 1; height: 4 }
                Rectangle { width: parent.width; height: 1; color: FrameRules.hairline }
                ZirvPopupMenuItem {
                    objectName: "castDisconnect"
                    width: parent.width
                    label: qsTrId("playOnDeviceDisconnect")
                    trailing: Component {
                        FrameIcon { name: "cast"; size: 20 * ResponsiveUtils.tvScale; color: FrameRules.danger }
                    }
                    action: () => root.disconnectRequested()
                }
            }
            Item { width: 1; height: 8 }
        }
    }
}

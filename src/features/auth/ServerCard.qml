import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zirv.Ui
import Zirv.Auth

// One saved server in the picker: the stored user's picture (or the tile)
// with the status light, the display name and the address without its
// scheme, the edit and delete buttons (not in TV mode) and the counts bar.
// In TV mode the card is a focus highlight: Enter or Select chooses it.
TvFocusHighlight {
    id: card

    property string serverId
    property string displayName
    property string address
    property string avatarUrl
    property bool isCurrent: false
    property var countEntries: []
    property bool canEdit: true
    property bool mobile: false
    readonly property bool tv: focusPoint.tvMode
    readonly property color _behind: card.focused ? Theme.current.focusHighlight : WidgetPalette.surface

    signal selected()
    signal editRequested()
    signal deleteRequested()

    objectName: "server-card-" + serverId
    borderRadius: 12
    onPressed: card.selected()

    Rectangle {
        objectName: "serverCardFrame"
        width: card.width
        height: body.implicitHeight + 24
        radius: 12
        color: "transparent"
        border.width: card.isCurrent ? 1.2 : 1
        border.color: card.isCurrent ? AuthStyle.currentBorder
                    : card.focused ? AuthStyle.focusedCardBorder : Theme.current.divider

        MouseArea {
            anchors.fill: parent
            cursorShape: Qt.PointingHandCursor
            onClicked: card.selected()
        }

        ColumnLayout {
            id: body
            x: 12
            y: 12
            width: parent.width - 24
            spacing: 10

            RowLayout {
                Layout.fillWidth: true
                spacing: 12

                Item {
                    objectName: "serverIcon"
                    Layout.preferredWidth: 40
                    Layout.preferredHeight: 40

                    Rectangle {
                        objectName: "serverIconTile"
                        anchors.fill: parent
                        radius: 9
                        color: AuthStyle.tileFill
                        AuthIcon {
                            anchors.centerIn: parent
                            name: "server"
                            size: 20
                            color: card.focused ? AuthStyle.focusedInkMuted : AuthStyle.grey
                        }
                    }
                    AppNetworkImage {
                        objectName: "serverAvatar"
                        anchors.fill: parent
                        visible: card.avatarUrl !== ""
                        imageUrl: card.avatarUrl
                        // The tile underneath shows while it loads and on failure.
                        placeholder: Item {}
                        errorWidget: Item {}
                    }
                    CornerMask {
                        anchors.fill: parent
                        visible: card.avatarUrl !== ""
                        radius: 9
                        color: card._behind
                    }
                    ServerStatusLight {
                        x: parent.width - width + 3
                        y: -3
                        isActive: card.isCurrent
                        rimColor: card._behind
                    }
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 2
                    Text {
                        objectName: "serverName"
                        Layout.fillWidth: true
                        text: card.displayName
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        font.family: Theme.font.family
                        font.pixelSize: (card.mobile ? 14 : 15) * Theme.textScale
                        font.weight: 600
                        color: card.focused ? AuthStyle.focusedInk : WidgetPalette.strongText
                    }
                    Text {
                        objectName: "serverAddress"
                        Layout.fillWidth: true
                        text: card.address
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        font.family: Theme.font.family
                        font.pixelSize: 11 * Theme.textScale
                        color: card.focused ? AuthStyle.focusedInkMuted : WidgetPalette.mutedText
                    }
                }
                Row {
                    visible: card.canEdit
                    spacing: card.mobile ? 0 : 2
                    Repeater {
                        model: [
                            { icon: "edit", tip: qsTrId("serverEdit"), name: "editServer" },
                            { icon: "delete", tip: qsTrId("commonDelete"), name: "deleteServer" }
                        ]
                        Item {
                            objectName: modelData.name
                            width: 32
                            height: 32
                            AuthIcon {
                                anchors.centerIn: parent
                                name: modelData.icon
                                size: 18
                                color: modelData.icon === "delete" ? AuthStyle.error
                                                                   : Theme.current.textSecondary
                            }
                            MouseArea {
                                id: press
                                anchors.fill: parent
                                hoverEnabled: true
                                cursorShape: Qt.PointingHandCursor
                                onClicked: modelData.icon === "delete" ? card.deleteRequested()
                                                                       : card.editRequested()
                            }
                            ToolTip.visible: press.containsMouse && modelData.tip !== ""
                            ToolTip.text: modelData.tip
                            ToolTip.delay: Theme.current.tooltipWaitMs
                        }
                    }
                }
            }

            // The counts bar: nothing without counts above zero.
            Rectangle {
                objectName: "countsDivider"
                visible: card.countEntries.length > 0
                Layout.fillWidth: true
                Layout.preferredHeight: 1
                color: card.focused ? AuthStyle.focusedCardBorder : Theme.current.divider
            }
            Row {
                id: counts
                objectName: "countsBar"
                visible: card.countEntries.length > 0
                Layout.fillWidth: true
                readonly property int n: card.countEntries.length
                readonly property real slot: n > 0 ? (width - (n - 1)) / n : 0
                Repeater {
                    model: card.countEntries
                    Row {
                        Rectangle {
                            visible: index > 0
                            width: 1
                            height: 18
                            anchors.verticalCenter: parent.verticalCenter
                            color: card.focused ? AuthStyle.focusedCardBorder : Theme.current.divider
                        }
                        Item {
                            width: counts.slot
                            height: Math.max(18, entry.implicitHeight)
                            Row {
                                id: entry
                                anchors.centerIn: parent
                                spacing: 4
                                AuthIcon {
                                    visible: !card.mobile
                                    anchors.verticalCenter: parent.verticalCenter
                                    name: modelData.kind === "movies" ? "movie"
                                        : modelData.kind === "series" ? "videoLibrary"
                                        : modelData.kind === "episodes" ? "play" : "dashboard"
                                    size: 15
                                    color: card.focused ? AuthStyle.focusedInkMuted : WidgetPalette.mutedText
                                }
                                Text {
                                    objectName: "countLabel"
                                    anchors.verticalCenter: parent.verticalCenter
                                    text: L10n.fill(qsTrId(modelData.key), [modelData.count])
                                    elide: Text.ElideRight
                                    maximumLineCount: 1
                                    font.family: Theme.font.family
                                    font.pixelSize: 11 * Theme.textScale
                                    color: card.focused ? AuthStyle.focusedInkMuted : WidgetPalette.mutedText
                                }
                            }
                        }
                    }
                }
            }
        }
    }
}

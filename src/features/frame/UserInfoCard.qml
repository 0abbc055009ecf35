import QtQuick
import QtQuick.Layouts
import Zirv.Ui
import Zirv.Frame

// The user summary card of the settings screens: avatar, name, a second
// line, optionally a statistics line under a divider and a chevron.
SettingsCard {
    id: card
    objectName: "userInfoCard"

    property string name
    property string subtitle
    property Component stats: null
    property string avatarUrl
    property real avatarSize: 56
    property bool showEditBadge: false
    property bool showChevron: false
    property var onTap: null
    property var onAvatarTap: null

    implicitWidth: 360
    implicitHeight: column.implicitHeight + 32

    Column {
        id: column
        x: 16
        y: 16
        width: card.width - 32
        spacing: 12

        RowLayout {
            width: parent.width
            spacing: 16

            Item {
                width: card.avatarSize
                height: card.avatarSize
                Rectangle {
                    anchors.fill: parent
                    radius: width / 2
                    color: "transparent"
                    border.width: 1
                    border.color: FrameRules.avatarRing
                }
                FrameAvatar {
                    anchors.fill: parent
                    anchors.margins: 2
                    radius: (card.avatarSize - 4) / 2
                    imageUrl: card.avatarUrl
                    userName: card.name
                    fill: FrameRules.avatarGrey
                    letterColor: FrameRules.onAccent
                    letterSize: card.avatarSize * 0.4
                    letterWeight: Font.Bold
                }
                Rectangle {
                    visible: card.showEditBadge
                    anchors.right: parent.right
                    anchors.bottom: parent.bottom
                    width: card.avatarSize * 0.175 + card.avatarSize * 0.1 + 4
                    height: width
                    radius: width / 2
                    color: Theme.accentColor
                    border.width: 2
                    border.color: Theme.darkElevatedSurface
                    FrameIcon {
                        anchors.centerIn: parent
                        name: "camera"
                        size: card.avatarSize * 0.175
                        color: FrameRules.onAccent
                    }
                }
                MouseArea {
                    anchors.fill: parent
                    enabled: typeof card.onAvatarTap === "function"
                    cursorShape: enabled ? Qt.PointingHandCursor : Qt.ArrowCursor
                    onClicked: card.onAvatarTap()
                }
            }
            Column {
                Layout.fillWidth: true
                spacing: 4
                Text {
                    width: parent.width
                    text: card.name === "" ? "?" : card.name
                    elide: Text.ElideRight
                    color: Theme.current.textPrimary
                    font.family: Theme.font.family
                    font.pixelSize: 20 * Theme.textScale
                    font.weight: Font.Medium
                }
                Text {
                    width: parent.width
                    text: card.subtitle
                    elide: Text.ElideRight
                    color: Theme.darkTextSecondary
                    font.family: Theme.font.family
                    font.pixelSize: 14
                }
            }
            FrameIcon {
                visible: card.showChevron
                name: "chevronRight"
                size: 24
                color: Theme.darkTextSecondary
            }
        }
        Rectangle {
            visible: card.stats !== null
            width: parent.width
            height: 1
            color: Theme.current.divider
        }
        Loader {
            active: card.stats !== null
            visible: active
            sourceComponent: card.stats
        }
    }

    MouseArea {
        anchors.fill: parent
        z: -1
        enabled: typeof card.onTap === "function"
        onClicked: card.onTap()
    }
}

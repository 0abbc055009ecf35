import QtQuick
import QtQuick.Layouts
import Zirv.Ui
import Zirv.Frame

// One public user of the switch dialog, 56 px high: avatar, name (and
// "Current User" under the current one's), an open lock for an account
// without a password. The current user's row takes neither tap nor focus.
Item {
    id: row
    objectName: "switchUserRow" + index

    required property int index
    required property string name
    required property string imageUrl
    required property bool hasPassword
    required property bool isCurrent
    readonly property bool tv: ResponsiveUtils.tvMode
    readonly property bool focused: highlight.focused

    signal chosen()

    implicitHeight: 56

    Rectangle {
        anchors.fill: parent
        visible: row.isCurrent
        color: Qt.rgba(Theme.accentColor.r, Theme.accentColor.g, Theme.accentColor.b, 0.1)
        Rectangle {
            width: 3
            height: parent.height
            color: Theme.accentColor
        }
    }

    TvFocusHighlight {
        id: highlight
        visible: row.tv && !row.isCurrent
        enabled: visible && row.enabled
        borderRadius: 4
        onPressed: row.chosen()
        Item {
            width: row.width
            height: row.height
        }
    }

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: 16
        anchors.rightMargin: 16
        spacing: 12

        FrameAvatar {
            width: 32
            height: 32
            radius: 16
            imageUrl: row.imageUrl
            userName: row.name
            fill: FrameRules.avatarGrey
            letterColor: FrameRules.onAccent
            letterSize: 14
        }
        Column {
            Layout.fillWidth: true
            Text {
                width: parent.width
                text: row.name
                elide: Text.ElideRight
                color: row.focused ? FrameRules.focusedInk
                     : row.isCurrent ? Theme.accentColor : WidgetPalette.strongText
                font.family: Theme.font.family
                font.pixelSize: 15 * Theme.textScale
                font.weight: row.isCurrent ? Font.DemiBold : Font.Normal
            }
            Text {
                visible: row.isCurrent
                text: qsTrId("userCurrentUser")
                color: Theme.darkTextSecondary
                font.family: Theme.font.family
                font.pixelSize: 12 * Theme.textScale
            }
        }
        FrameIcon {
            visible: !row.hasPassword
            name: "lockOpen"
            size: row.tv ? 20 : 16
            color: row.focused ? FrameRules.focusedInkMuted : WidgetPalette.mutedText
        }
    }

    MouseArea {
        anchors.fill: parent
        enabled: !row.isCurrent && row.enabled
        cursorShape: Qt.PointingHandCursor
        onClicked: row.chosen()
    }
}

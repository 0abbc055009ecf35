import QtQuick
import QtQuick.Window
import Zirv.Ui
import Zirv.Home

// A row's title with its chevron (shown also where the title has no action).
Item {
    id: root
    property string text
    property bool tappable: false
    signal tapped()
    implicitWidth: row.implicitWidth + 2 * side
    implicitHeight: 40 * ResponsiveUtils.tvScale
    readonly property real side: ResponsiveUtils.isMobile(Window.width) ? 16 : 48

    Row {
        id: row
        x: root.side
        anchors.verticalCenter: parent.verticalCenter
        spacing: 4
        Text {
            text: root.text
            color: Theme.current.textPrimary
            font.family: Theme.font.family
            font.pixelSize: Math.round(18 * Theme.textScale)
            font.weight: Font.DemiBold
            anchors.verticalCenter: parent.verticalCenter
        }
        AppIcon {
            name: "chevronRight"
            size: 20 * ResponsiveUtils.tvScale
            color: Theme.current.textSecondary
            anchors.verticalCenter: parent.verticalCenter
        }
    }
    MouseArea {
        anchors.fill: row
        enabled: root.tappable
        cursorShape: root.tappable ? Qt.PointingHandCursor : Qt.ArrowCursor
        onClicked: root.tapped()
    }
}

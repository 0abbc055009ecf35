import QtQuick
import QtQuick.Layouts
import Zirv.Ui

// The heading of a horizontal row or a library view: the title (18 px,
// weight 600) and, with `chevron`, a chevron 4 px after it. Only as wide as
// its content; a tap runs `tapAction`, and only then is the cursor the
// click cursor. Side paddings: 16 px on mobile widths, 48 px otherwise; 12 px
// below.
Item {
    id: root

    property string title
    property var tapAction: null
    property bool chevron: false
    property color color: "transparent"
    // The width the row sits in (the mobile breakpoint is asked of it).
    property real availableWidth: parent ? parent.width : 0

    readonly property bool hasColor: color.a > 0
    readonly property real sidePadding: ResponsiveUtils.isMobile(availableWidth) ? 16 : 48

    implicitWidth: row.implicitWidth + 2 * sidePadding
    implicitHeight: row.implicitHeight + 12

    RowLayout {
        id: row
        x: root.sidePadding
        spacing: 4
        Text {
            objectName: "sectionTitleText"
            text: root.title
            font.family: Theme.font.family
            font.pixelSize: 18 * Theme.textScale
            font.weight: 600
            color: root.hasColor ? root.color : Theme.current.textColor("titleLarge")
        }
        AppIcon {
            visible: root.chevron
            name: "chevronRight"
            size: 20
            color: root.hasColor ? root.color : DarkContentScope.contentTextMuted
        }
    }
    MouseArea {
        objectName: "sectionTitleTap"
        x: row.x
        width: row.implicitWidth
        height: row.implicitHeight
        cursorShape: typeof root.tapAction === "function" ? Qt.PointingHandCursor : Qt.ArrowCursor
        onClicked: if (typeof root.tapAction === "function") root.tapAction()
    }
}

import QtQuick
import QtQuick.Window
import Zirv.Ui
import Zirv.Detail

// The overview block: the heading "Overview" in white at 17 px, 8 px, the
// overview (at most 800 px wide, no limit on windows narrower than 600 px)
// under the three-line rule, and 16 px below. The desktop twin has no heading
// and no bottom gap, is always at most 800 px wide, and draws its text at
// 15 px in a lighter grey with line height 1.7.
Item {
    id: root

    property string overview
    property bool isOverviewExpanded: false
    property bool desktop: false
    readonly property alias body: body

    signal toggleOverview()

    readonly property bool narrowWindow: Window.window ? Window.window.width < 600 : false
    readonly property real contentWidth: desktop || !narrowWindow ? Math.min(width, 800) : width

    implicitHeight: column.implicitHeight

    Column {
        id: column
        width: root.width
        Text {
            objectName: "overviewHeading"
            visible: !root.desktop
            text: qsTrId("metadataOverview")
            color: DetailStyle.titleText
            font.pixelSize: 17
            font.weight: Theme.current.textWeight("titleLarge")
        }
        Item {
            visible: !root.desktop
            width: 1
            height: 8
        }
        DetailOverviewText {
            id: body
            width: root.contentWidth
            text: root.overview
            expanded: root.isOverviewExpanded
            textColor: root.desktop ? DetailStyle.desktopOverviewText : DetailStyle.overviewText
            fontSize: root.desktop ? 15 : 11
            fontWeight: root.desktop ? Font.Normal : Font.Medium
            lineHeight: root.desktop ? 1.7 : 1.6
            onToggle: root.toggleOverview()
        }
        Item {
            visible: !root.desktop
            width: 1
            height: 16
        }
    }
}

import QtQuick
import QtQuick.Window
import Zirv.Ui
import Zirv.Home

// Stands in for the app frame's logo header with its two tab labels until
// the frame is in place: the body below it (or under it, when the body is
// extended) and the tab change.
Item {
    id: root
    default property alias body: bodyArea.data
    property int selectedTab: 0
    property bool extendBody: false
    // Off when the page sits in the app frame, whose header has the tabs.
    property bool showHeader: true
    signal tabChanged(int index)
    readonly property real headerHeight: 56 * ResponsiveUtils.tvScale

    Item {
        id: bodyArea
        anchors.fill: parent
        anchors.topMargin: root.extendBody || !root.showHeader ? 0 : root.headerHeight
    }
    Row {
        id: tabs
        visible: root.showHeader
        height: root.headerHeight
        x: ResponsiveUtils.isMobile(Window.width) ? 16 : 48
        spacing: 24
        Repeater {
            model: [qsTrId("shortcutSpecialHome"), qsTrId("shortcutSpecialFavorites")]
            Item {
                required property int index
                required property string modelData
                objectName: index === 0 ? "homeTab" : "favoritesTab"
                width: label.implicitWidth
                height: tabs.height
                Text {
                    id: label
                    anchors.centerIn: parent
                    text: parent.modelData
                    color: root.selectedTab === parent.index ? Theme.current.textPrimary
                                                             : Theme.current.textSecondary
                    font.family: Theme.font.family
                    font.pixelSize: Math.round(17 * Theme.textScale)
                    font.weight: root.selectedTab === parent.index ? Font.Bold : Font.Normal
                }
                Rectangle {
                    anchors.bottom: parent.bottom
                    anchors.bottomMargin: 8
                    width: parent.width
                    height: 2
                    visible: root.selectedTab === parent.index
                    color: Theme.accentColor
                }
                TapHandler { onTapped: root.tabChanged(parent.index) }
            }
        }
    }
}

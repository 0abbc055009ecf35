import QtQuick
import Zirv.Ui
import Zirv.Frame

// The header's tab strip until the capsule tabs come: one capsule per label,
// the selected one filled with the accent colour.
Row {
    id: root
    objectName: "capsuleTabs"

    property var labels: []
    property int selectedIndex: 0
    property real spacingBetween: 16
    property bool overDarkContent: false
    readonly property real scale_: ResponsiveUtils.tvMode ? 1.25 : 1

    signal chosen(int index)

    spacing: spacingBetween

    Repeater {
        model: root.labels
        TvFocusHighlight {
            id: tab
            required property int index
            required property var modelData
            borderRadius: 16
            onPressed: root.chosen(index)

            Rectangle {
                width: label.implicitWidth + 28 * root.scale_
                height: 32 * root.scale_
                radius: height / 2
                color: tab.index === root.selectedIndex ? Theme.accentColor : "transparent"
                Text {
                    id: label
                    anchors.centerIn: parent
                    text: tab.modelData
                    font.family: Theme.font.family
                    font.pixelSize: 14 * root.scale_
                    font.weight: tab.index === root.selectedIndex ? Font.DemiBold : Font.Normal
                    color: tab.focused ? FrameRules.focusedInk
                         : tab.index === root.selectedIndex ? FrameRules.onAccent
                         : root.overDarkContent ? FrameRules.headerIconOverDark : FrameRules.headerTitle
                }
                MouseArea {
                    anchors.fill: parent
                    cursorShape: Qt.PointingHandCursor
                    onClicked: root.chosen(tab.index)
                }
            }
        }
    }
}

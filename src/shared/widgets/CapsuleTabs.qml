import QtQuick
import Zirv.Ui

// A pill-shaped strip of tabs (`tabs`: a list of { value, label }) in a
// rounded track. A tab is selected when its value is `selectedValue`; a tap,
// or in TV mode Enter or Select on the focused tab, runs
// `changedAction(value)`, also for the selected tab. In TV mode the arrows
// move the focus from tab to tab without changing the selection.
Item {
    id: root

    property var tabs: []
    property var selectedValue: undefined
    property var changedAction: null
    property bool onDark: false
    property bool showBackground: true
    property bool autofocusSelected: false
    property bool scaleDown: false
    property real tabPadding: 16
    // The focus point of the selected tab (TV mode), for a caller that moves
    // the focus there.
    readonly property Item selectedFocusPoint: _selectedPoint

    readonly property bool tvMode: ResponsiveUtils.tvMode
    property Item _selectedPoint: null

    function choose(value) {
        if (typeof root.changedAction === "function")
            root.changedAction(value)
    }

    implicitWidth: track.width
    implicitHeight: track.height

    Flickable {
        id: strip
        anchors.fill: parent
        enabled: !root.scaleDown
        interactive: !root.scaleDown && contentWidth > width
        contentWidth: track.width * track.scale
        contentHeight: height
        clip: !root.scaleDown && track.width > root.width
        flickableDirection: Flickable.HorizontalFlick
        boundsBehavior: Flickable.StopAtBounds

        Rectangle {
            id: track
            objectName: "capsuleTabsTrack"
            width: row.implicitWidth + 8
            height: row.implicitHeight + 8
            radius: 20
            transformOrigin: Item.TopLeft
            scale: root.scaleDown && root.width > 0 && width > root.width ? root.width / width : 1
            color: ControlRules.themeSerial >= 0
                   ? ControlRules.tabsTrack(root.showBackground, root.onDark) : "transparent"

            TvFocusGroup {
                anchors.fill: parent

                Row {
                    id: row
                    x: 4
                    y: 4

                    Repeater {
                        model: root.tabs
                        delegate: Item {
                            id: tab
                            required property var modelData
                            required property int index
                            readonly property bool selected: modelData.value === root.selectedValue
                            readonly property bool focused: highlight.focused
                            objectName: "capsuleTab" + index
                            implicitWidth: highlight.implicitWidth + 2
                            implicitHeight: highlight.implicitHeight

                            onSelectedChanged: if (selected) root._selectedPoint = highlight.focusPoint
                            Component.onCompleted: if (selected) root._selectedPoint = highlight.focusPoint

                            TvFocusHighlight {
                                id: highlight
                                x: 1
                                borderRadius: 18
                                padding: 2
                                autofocus: tab.selected && root.autofocusSelected
                                onPressed: root.choose(tab.modelData.value)

                                Rectangle {
                                    id: pill
                                    objectName: "capsuleTabPill"
                                    width: label.implicitWidth + 2 * root.tabPadding
                                    height: label.implicitHeight + 12
                                    radius: 16
                                    color: tab.focused ? "transparent"
                                         : !tab.selected ? "transparent"
                                         : root.tvMode ? ControlRules.tvSelectedTab
                                         : Theme.selectedTabBackground
                                    Behavior on color {
                                        ColorAnimation { duration: 200; easing.type: Easing.InOutQuad }
                                    }
                                    Behavior on width {
                                        NumberAnimation { duration: 200; easing.type: Easing.InOutQuad }
                                    }
                                    Text {
                                        id: label
                                        objectName: "capsuleTabLabel"
                                        anchors.centerIn: parent
                                        text: tab.modelData.label
                                        font.family: Theme.font.family
                                        font.pixelSize: 14 * Theme.textScale
                                        font.weight: tab.selected ? 600 : 400
                                        color: tab.focused ? MediaPalette.focusedContent
                                             : tab.selected ? MediaPalette.selectedTabLabel
                                             : (ControlRules.themeSerial >= 0
                                                ? ControlRules.tabLabel(root.onDark) : "transparent")
                                    }
                                    MouseArea {
                                        anchors.fill: parent
                                        cursorShape: Qt.PointingHandCursor
                                        onClicked: root.choose(tab.modelData.value)
                                    }
                                }
                            }
                        }
                    }
                }
            }
        }
    }
}

import QtQuick
import QtQuick.Window
import QtQuick.Controls
import Zirv.Ui

// The toolbar above a list of items: its count and the actions it is given
// (a function each; an action left null shows no button). Sort, filter and
// more receive the pressed button's rectangle in window coordinates, or an
// empty one from the keyboard; play all and shuffle take nothing.
Item {
    id: root
    objectName: "mediaActionBar"

    property int totalCount: 0
    property bool showCountOnMobile: false
    property string sortLabel: ""
    property string sortOrder: ""
    property var playAll: null
    property var shuffle: null
    property var sort: null
    property var filter: null
    property var more: null

    readonly property bool mobile: ResponsiveUtils.isMobile(Window.width)
    readonly property alias entries: rules.entries

    implicitWidth: row.width + 2 * (mobile ? 12 : 24)
    implicitHeight: mobile ? 48 : 56

    MediaActionBarModel {
        id: rules
        mobile: root.mobile
        showCountOnMobile: root.showCountOnMobile
        hasPlayAll: !!root.playAll
        hasShuffle: !!root.shuffle
        hasSort: !!root.sort
        hasFilter: !!root.filter
        hasMore: !!root.more
        sortLabel: root.sortLabel
        sortOrder: root.sortOrder
    }

    Rectangle {
        anchors.fill: parent
        color: Backdrops.enabled ? "transparent" : Theme.darkBackground
    }

    function run(entry, rect) {
        if (entry === "play") root.playAll()
        else if (entry === "shuffle") root.shuffle()
        else if (entry === "sort") root.sort(rect)
        else if (entry === "filter") root.filter(rect)
        else if (entry === "more") root.more(rect)
    }

    Flickable {
        id: strip
        anchors.fill: parent
        anchors.leftMargin: root.mobile ? 12 : 24
        anchors.rightMargin: root.mobile ? 12 : 24
        interactive: root.mobile && contentWidth > width
        contentWidth: row.width
        contentHeight: height
        clip: root.mobile
        flickableDirection: Flickable.HorizontalFlick

        Row {
            id: row
            x: Math.max(0, (strip.width - width) / 2)
            anchors.verticalCenter: parent.verticalCenter
            Repeater {
                model: rules.entries
                delegate: Item {
                    id: slot
                    required property string modelData
                    required property int index
                    readonly property bool last: index === rules.entries.length - 1
                    readonly property real gap: last ? 0
                                              : modelData === "count" ? 16
                                              : root.mobile ? 24 : 12
                    width: content.width + gap
                    height: content.height
                    Loader {
                        id: content
                        sourceComponent: slot.modelData === "count" ? countText
                                       : root.mobile ? iconButton : pillButton
                        property string entry: slot.modelData
                        anchors.verticalCenter: parent.verticalCenter
                    }
                }
            }
        }
    }

    Component {
        id: countText
        Text {
            objectName: "actionBarCount"
            text: L10n.fill(qsTrId("libraryTotalItems"), [root.totalCount])
            color: Theme.current.textPrimary
            font.family: Theme.font.family
            font.pixelSize: Math.round(14 * Theme.textScale)
        }
    }

    Component {
        id: pillButton
        TvFocusHighlight {
            id: focusBox
            objectName: "actionBarButton_" + parent.entry
            readonly property string entry: parent.entry
            TvFocusOrder.order: rules.focusOrder(entry)
            borderRadius: 20
            onPressed: root.run(entry, rules.emptyRectangle())
            Rectangle {
                id: pill
                readonly property bool inked: focusBox.focused && ResponsiveUtils.tvMode
                readonly property string label: focusBox.entry === "play" ? qsTrId("shortcutSpecialPlay")
                                              : focusBox.entry === "shuffle" ? qsTrId("libraryShuffle")
                                              : focusBox.entry === "sort" ? rules.sortText : ""
                width: inner.width + 24
                height: 34
                radius: 20
                color: inked ? "transparent" : Theme.darkElevatedSurface
                ToolTip.visible: hover.hovered && (focusBox.entry === "filter" || focusBox.entry === "more")
                ToolTip.text: focusBox.entry === "filter" ? qsTrId("libraryFilter") : qsTrId("settingsTitle")
                ToolTip.delay: 500
                Row {
                    id: inner
                    anchors.centerIn: parent
                    spacing: pill.label.length > 0 ? 6 : 0
                    AppIcon {
                        anchors.verticalCenter: parent.verticalCenter
                        size: 16
                        name: iconFor(focusBox.entry)
                        color: pill.inked ? WidgetPalette.menuFocusedText : Theme.darkTextSecondary
                    }
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        visible: pill.label.length > 0
                        text: pill.label
                        color: pill.inked ? WidgetPalette.menuFocusedText : Theme.darkTextSecondary
                        font.family: Theme.font.family
                        font.pixelSize: 14
                    }
                }
                HoverHandler { id: hover; cursorShape: Qt.PointingHandCursor }
                TapHandler {
                    onTapped: {
                        const rect = rules.rectangleOf(pill)
                        if (rect !== undefined) root.run(focusBox.entry, rect)
                    }
                }
            }
        }
    }

    Component {
        id: iconButton
        TvFocusHighlight {
            id: focusBox
            objectName: "actionBarButton_" + parent.entry
            readonly property string entry: parent.entry
            borderRadius: 20
            onPressed: root.run(entry, rules.emptyRectangle())
            Item {
                id: box
                width: 40
                height: 40
                AppIcon {
                    anchors.centerIn: parent
                    size: 24
                    name: iconFor(focusBox.entry)
                    color: focusBox.focused && ResponsiveUtils.tvMode ? WidgetPalette.menuFocusedText
                                                                      : Theme.darkTextSecondary
                }
                HoverHandler { cursorShape: Qt.PointingHandCursor }
                TapHandler {
                    onTapped: {
                        const rect = rules.rectangleOf(box)
                        if (rect !== undefined) root.run(focusBox.entry, rect)
                    }
                }
            }
        }
    }

    function iconFor(entry) {
        return entry === "play" ? "play"
             : entry === "shuffle" ? "shuffle"
             : entry === "sort" ? "sort"
             : entry === "filter" ? "filterList"
             : "moreVert"
    }
}

import QtQuick
import QtQuick.Layouts
import Zirv.Ui

// A settings row that runs an action: the icon (a spinner while
// `isLoading`), the title and a chevron. While loading it ignores taps and
// Enter, shows the forbidden cursor and no chevron. `accent` colours the
// icon and the title (a red one for destructive actions).
Item {
    id: root

    property string icon
    property string title
    property var tapAction: null
    property bool isLoading: false
    property color accent: "transparent"

    readonly property bool tvMode: ResponsiveUtils.tvMode
    readonly property bool focused: highlight.focused
    readonly property alias focusPoint: highlight.focusPoint
    readonly property bool hasAccent: accent.a > 0
    readonly property real _inset: tvMode ? 2 : 0

    function run() {
        if (!root.isLoading && typeof root.tapAction === "function")
            root.tapAction()
    }

    implicitWidth: tile.implicitWidth + 2 * _inset
    implicitHeight: tile.implicitHeight + 2 * _inset

    TvFocusHighlight {
        id: highlight
        borderRadius: 8
        padding: root._inset
        onPressed: root.run()

        Rectangle {
            id: tile
            objectName: "settingsActionTile"
            implicitWidth: row.implicitWidth + 32
            implicitHeight: row.implicitHeight + 28
            width: root.width - 2 * root._inset
            height: implicitHeight
            radius: 8
            color: root.focused ? "transparent" : Theme.darkElevatedSurface

            RowLayout {
                id: row
                x: 16
                y: 14
                width: parent.width - 32
                spacing: 16
                Item {
                    implicitWidth: 22
                    implicitHeight: 22
                    CircularSpinner {
                        objectName: "settingsTileSpinner"
                        anchors.fill: parent
                        visible: root.isLoading
                        size: 22
                        stroke: 2
                        color: root.focused ? MediaPalette.focusedContent
                                            : root.hasAccent ? root.accent : Theme.darkTextSecondary
                    }
                    AppIcon {
                        objectName: "settingsTileIcon"
                        anchors.fill: parent
                        visible: !root.isLoading
                        name: root.icon
                        size: 22
                        color: root.focused ? MediaPalette.focusedContent
                                            : root.hasAccent ? root.accent : Theme.darkTextSecondary
                    }
                }
                Text {
                    text: root.title
                    elide: Text.ElideRight
                    font.family: Theme.font.family
                    font.pixelSize: 15 * Theme.textScale
                    font.weight: 500
                    color: root.focused ? MediaPalette.focusedContent
                         : root.hasAccent ? root.accent
                         : (ControlRules.themeSerial >= 0 ? ControlRules.primaryText : "transparent")
                    Layout.fillWidth: true
                }
                AppIcon {
                    objectName: "settingsTileChevron"
                    visible: !root.isLoading
                    name: "chevronRight"
                    size: 20
                    color: root.focused ? MediaPalette.focusedContent : Theme.darkTextSecondary
                }
            }
            MouseArea {
                anchors.fill: parent
                cursorShape: root.isLoading ? Qt.ForbiddenCursor : Qt.PointingHandCursor
                onClicked: root.run()
            }
        }
    }
}

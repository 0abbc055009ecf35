import QtQuick
import QtQuick.Layouts
import QtQuick.Window
import Zirv.Ui
import Zirv.Frame

// The side panel of every main page: the header with the logo, the entries
// home, search and settings, the collapsible list of the user's libraries,
// the library counts and the signed-in user with the sign-out. Each entry
// asks its host to close the drawer first and then runs the host's action;
// the drawer itself never navigates.
Rectangle {
    id: drawer
    objectName: "appDrawer"

    // "home", "search", "settings" mark their entry; other page names mark none.
    property string currentRoute: "home"
    property string selectedLibraryId
    property bool mediaExpanded: true
    // Actions (functions): mediaExpandedAction(bool), homeAction,
    // searchAction, settingsAction, libraryAction(library), closeAction.
    property var mediaExpandedAction: null
    property var homeAction: null
    property var searchAction: null
    property var settingsAction: null
    property var libraryAction: null
    property var closeAction: null

    readonly property bool tv: ResponsiveUtils.tvMode
    readonly property real s: tv ? 1.25 : 1
    readonly property bool phone: ResponsiveUtils.isMobile(Window.width > 0 ? Window.width : 1280)
    readonly property var entries: FrameRules.drawerEntries(tv)

    function run(action, argument) {
        if (typeof action === "function")
            action(argument)
    }
    function choose(action, argument) {
        run(closeAction)
        run(action, argument)
    }

    color: FrameRules.drawerBackground

    DrawerViewModel {
        id: vm
        onCloseRequested: drawer.run(drawer.closeAction)
    }
    AppHeaderViewModel {
        id: user
    }

    function confirmLogout() {
        const handle = ZirvPopup.confirm(drawer, qsTrId("commonTip"), qsTrId("userLogoutConfirm"),
                                         qsTrId("userLogout"),
                                         { confirmColor: FrameRules.danger, objectName: "drawerLogoutConfirm" })
        if (handle)
            handle.closed.connect((value, hasValue) => vm.signOutAnswered(value, hasValue))
    }

    // TV mode: the focus goes to the marked entry, else to the first control.
    function takeTvFocus() {
        if (!drawer.tv)
            return
        const marked = drawer._markedIn(group)
        if (marked)
            marked.focusPoint.forceActiveFocus()
        else
            group.focusFirst()
    }
    function _markedIn(item) {
        for (let i = 0; i < item.children.length; ++i) {
            const child = item.children[i]
            if (child.isDrawerEntry === true && child.selected && child.visible)
                return child
            const found = drawer._markedIn(child)
            if (found)
                return found
        }
        return null
    }

    TvFocusGroup {
        id: group
        anchors.fill: parent

        ColumnLayout {
            anchors.fill: parent
            spacing: 0

            // --- header -------------------------------------------------------
            RowLayout {
                Layout.fillWidth: true
                Layout.topMargin: 12
                Layout.leftMargin: 12
                Layout.bottomMargin: 8
                spacing: 8 * drawer.s
                FrameIconButton {
                    objectName: "drawerClose"
                    icon: "menuOpen"
                    iconSize: 24 * drawer.s
                    color: FrameRules.drawerText
                    onClicked: drawer.run(drawer.closeAction)
                }
                Item {
                    implicitWidth: logoRow.implicitWidth
                    implicitHeight: logoRow.implicitHeight
                    Row {
                        id: logoRow
                        spacing: 8 * drawer.s
                        Image {
                            anchors.verticalCenter: parent.verticalCenter
                            source: "qrc:/assets/images/logo.png"
                            width: 28 * drawer.s
                            height: width
                            sourceSize.height: height * 2
                            fillMode: Image.PreserveAspectFit
                        }
                        Text {
                            anchors.verticalCenter: parent.verticalCenter
                            text: "zirv"
                            color: Theme.current.textPrimary
                            font.family: Theme.font.family
                            font.pixelSize: 20
                            font.weight: Font.Medium
                            font.letterSpacing: 0.5
                        }
                    }
                    MouseArea {
                        anchors.fill: parent
                        cursorShape: Qt.PointingHandCursor
                        onClicked: drawer.choose(drawer.homeAction)
                    }
                }
                Item { Layout.fillWidth: true }
            }

            // --- entries --------------------------------------------------------
            SmoothScrollView {
                Layout.fillWidth: true
                Layout.fillHeight: true

                Column {
                    spacing: 0
                    Repeater {
                        model: drawer.entries
                        delegate: Loader {
                            required property string modelData
                            width: parent ? parent.width : 0
                            sourceComponent: modelData === "media" ? mediaSection : menuEntry
                            onLoaded: {
                                if (modelData === "media")
                                    return
                                item.entry = modelData
                            }
                        }
                    }
                }
            }

            Rectangle {
                Layout.fillWidth: true
                implicitHeight: 1
                color: Theme.darkDivider
            }
            LibraryStats {
                Layout.alignment: Qt.AlignHCenter
            }

            // --- user -----------------------------------------------------------
            RowLayout {
                Layout.fillWidth: true
                Layout.margins: 16
                spacing: 12
                FrameAvatar {
                    objectName: "drawerAvatar"
                    width: 40
                    height: 40
                    radius: 20
                    fill: FrameRules.avatarGrey
                    letterColor: FrameRules.onAccent
                    letterSize: 18
                    imageUrl: user.avatarUrl
                    userName: user.userName
                }
                Column {
                    Layout.fillWidth: true
                    Text {
                        width: parent.width
                        text: user.userName
                        elide: Text.ElideRight
                        color: Theme.current.textPrimary
                        font.family: Theme.font.family
                        font.pixelSize: 14 * drawer.s
                        font.weight: Font.Medium
                    }
                    Text {
                        width: parent.width
                        visible: text !== ""
                        text: FrameState.serverName
                        elide: Text.ElideRight
                        color: FrameRules.drawerText
                        font.family: Theme.font.family
                        font.pixelSize: 12 * drawer.s
                    }
                }
                FrameIconButton {
                    objectName: "drawerLogout"
                    icon: "logout"
                    iconSize: 20 * drawer.s
                    color: FrameRules.danger
                    onClicked: drawer.confirmLogout()
                }
            }
            TvFocusableButton {
                objectName: "drawerExitApp"
                visible: drawer.tv
                Layout.fillWidth: true
                Layout.leftMargin: 16
                Layout.rightMargin: 16
                Layout.bottomMargin: 16
                borderRadius: 8
                onTap: WindowFacility.close()
                Item {
                    width: drawer.width - 32
                    height: 48
                    Row {
                        anchors.centerIn: parent
                        spacing: 8 * drawer.s
                        FrameIcon {
                            name: "power"
                            size: 20 * drawer.s
                            color: FrameRules.danger
                        }
                        Text {
                            anchors.verticalCenter: parent.verticalCenter
                            text: qsTrId("settingsExitApp")
                            color: Theme.current.textPrimary
                            font.family: Theme.font.family
                            font.pixelSize: 14 * drawer.s
                        }
                    }
                }
            }
        }
    }

    Component {
        id: menuEntry
        DrawerEntry {
            property string entry
            objectName: "drawerEntry_" + entry
            icon: entry === "home" ? "home" : entry === "search" ? "search" : "settings"
            label: entry === "home" ? qsTrId("shortcutSpecialHome")
                 : entry === "search" ? qsTrId("searchHint") : qsTrId("settingsTitle")
            selected: drawer.currentRoute === entry
            onChosen: drawer.choose(entry === "home" ? drawer.homeAction
                                  : entry === "search" ? drawer.searchAction : drawer.settingsAction)
        }
    }

    Component {
        id: mediaSection
        Column {
            objectName: "drawerMediaSection"
            topPadding: drawer.phone ? 4 : 8
            bottomPadding: drawer.phone ? 4 : 8
            DrawerEntry {
                objectName: "drawerMyMedia"
                width: parent.width
                label: qsTrId("homeMyMedia")
                trailingIcon: drawer.mediaExpanded ? "expandLess" : "expandMore"
                onChosen: drawer.run(drawer.mediaExpandedAction, !drawer.mediaExpanded)
            }
            Item {
                width: parent.width
                height: drawer.mediaExpanded ? libraries.implicitHeight : 0
                clip: true
                Behavior on height { NumberAnimation { duration: 200 } }
                Column {
                    id: libraries
                    x: drawer.tv ? 16 * drawer.s : drawer.phone ? 12 : 16
                    width: parent.width - x
                    Item {
                        objectName: "drawerLibrariesLoading"
                        visible: AppScope.libraries.isLoading && AppScope.libraries.items.count === 0
                        width: parent.width
                        height: visible ? 56 : 0
                        FrameProgressRing {
                            anchors.centerIn: parent
                            size: 24
                            strokeWidth: 2
                            color: Theme.accentColor
                        }
                    }
                    Text {
                        visible: AppScope.libraries.hasError && AppScope.libraries.items.count === 0
                        width: parent.width
                        padding: 16
                        text: qsTrId("commonLoadFailed")
                        color: Theme.current.textSecondary
                        font.family: Theme.font.family
                        font.pixelSize: 14
                    }
                    Repeater {
                        model: AppScope.libraries.items
                        DrawerEntry {
                            required property int index
                            required property string libraryId
                            required property string name
                            required property string collectionType
                            objectName: "drawerLibrary" + index
                            width: libraries.width
                            icon: FrameRules.libraryIcon(collectionType)
                            label: name
                            selected: drawer.selectedLibraryId !== "" && libraryId === drawer.selectedLibraryId
                            onChosen: drawer.choose(drawer.libraryAction,
                                                    { id: libraryId, name: name, collectionType: collectionType })
                        }
                    }
                }
            }
        }
    }

    component DrawerEntry: Item {
        id: entry
        property string icon
        property string label
        property string trailingIcon
        property bool selected: false
        readonly property bool isDrawerEntry: true
        readonly property bool focused: highlight.focused
        readonly property alias focusPoint: highlight.focusPoint
        readonly property color ink: focused ? FrameRules.focusedInk
                                   : selected ? FrameRules.onAccent : FrameRules.drawerText
        signal chosen()
        implicitHeight: (drawer.phone ? 40 : 44) * drawer.s + (drawer.phone ? 2 : 4)

        TvFocusHighlight {
            id: highlight
            x: drawer.phone ? 4 : 8
            y: drawer.phone ? 1 : 2
            borderRadius: 8
            onPressed: entry.chosen()
            Item {
                width: entry.width - 2 * (drawer.phone ? 4 : 8)
                height: entry.height - 2 * (drawer.phone ? 1 : 2)
            }
        }
        Rectangle {
            x: drawer.phone ? 4 : 8
            y: drawer.phone ? 1 : 2
            width: entry.width - 2 * x
            height: entry.height - 2 * y
            radius: 8
            color: entry.selected && !entry.focused ? Theme.accentColor
                 : !drawer.tv && area.containsMouse ? Qt.rgba(Theme.current.onSurface.r, Theme.current.onSurface.g,
                                                               Theme.current.onSurface.b, 0.1)
                 : "transparent"
            Behavior on color { ColorAnimation { duration: 200 } }
            RowLayout {
                anchors.fill: parent
                anchors.leftMargin: 16
                anchors.rightMargin: 16
                spacing: 16
                FrameIcon {
                    visible: entry.icon !== ""
                    name: entry.icon
                    size: 22 * drawer.s
                    color: entry.ink
                }
                Text {
                    Layout.fillWidth: true
                    text: entry.label
                    elide: Text.ElideRight
                    color: entry.focused ? FrameRules.focusedInk
                         : entry.selected ? FrameRules.onAccent : Theme.current.textPrimary
                    font.family: Theme.font.family
                    font.pixelSize: 14 * drawer.s
                    font.weight: entry.selected ? Font.Medium : Font.Normal
                }
                FrameIcon {
                    visible: entry.trailingIcon !== ""
                    name: entry.trailingIcon
                    size: 24 * drawer.s
                    color: Theme.accentColor
                }
            }
            MouseArea {
                id: area
                anchors.fill: parent
                hoverEnabled: true
                cursorShape: Qt.PointingHandCursor
                onClicked: entry.chosen()
            }
        }
    }
}

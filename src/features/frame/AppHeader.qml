import QtQuick
import QtQuick.Layouts
import QtQuick.Controls
import Zirv.Ui
import Zirv.Frame

// The bar across the top of every main page: back, home and menu buttons,
// the logo or the page title, the tabs, and on the right the play-on-device
// menu, search, the avatar menu, settings and the fullscreen toggle. The TV
// form is the desktop one scaled by 1.25 with focusable controls and a clock
// (no settings button, no fullscreen toggle); the compact form is the phone's.
Item {
    id: header
    objectName: "appHeader"

    // "logo", "title" or "minimal".
    property string mode: "logo"
    property string title
    property bool showBackButton: true
    property bool showHomeButton: true
    property bool showMenuButton: true
    property int selectedTabIndex: 0
    property var tabs: []
    // The tabs as CapsuleTabs takes them: the labels with their indexes as values.
    readonly property var tabItems: tabs.map((label, index) => ({ value: index, label: label }))
    property bool compact: false
    property bool showSearch: true
    property bool transparent: false
    // A colour that wins over `transparent`; undefined for none.
    property var backgroundColor: undefined
    property bool tvAutofocus: false
    // Actions: functions, or null where the page has none.
    property var backAction: null
    property var homeAction: null
    property var menuAction: null
    property var searchAction: null
    property var settingsAction: null
    property var tabAction: null

    readonly property bool tv: ResponsiveUtils.tvMode
    readonly property real s: tv ? 1.25 : 1
    readonly property color iconColor: transparent ? FrameRules.headerIconOverDark : FrameRules.headerIcon
    readonly property bool backShown: !compact && FrameRules.showsBackButton(showBackButton,
        RouteDepthTracker.routeDepth, RouteDepthTracker.localDepth)
    readonly property bool homeShown: !compact && showHomeButton
    readonly property string autofocusTarget: tv && tvAutofocus
        ? FrameRules.tvAutofocusTarget(backShown, homeShown, showMenuButton) : ""
    readonly property var rightItems: FrameRules.headerRightSection(tv, showSearch,
        typeof searchAction === "function", typeof settingsAction === "function")
    readonly property alias viewModel: vm

    function run(action) {
        if (typeof action === "function")
            action()
    }

    implicitHeight: compact ? (tabs.length > 0 ? 56 + 44 : 56) : 56 * s

    AppHeaderViewModel {
        id: vm
    }

    // TV mode: the first shown of back, home and menu takes the focus once,
    // when the header is first built (after the page has settled in its
    // stack, which would otherwise keep the focus where it was).
    Component.onCompleted: Qt.callLater(header.takeInitialFocus)
    function takeInitialFocus() {
        const target = header.autofocusTarget === "back" ? backButton
                     : header.autofocusTarget === "home" ? homeButton
                     : header.autofocusTarget === "menu" ? menuButton : null
        if (target && target.visible)
            target.focusPoint.forceActiveFocus()
    }

    Rectangle {
        anchors.fill: parent
        visible: !header.compact
        color: header.backgroundColor !== undefined ? header.backgroundColor
             : header.transparent ? "transparent" : Theme.darkBackground
    }

    // --- desktop and TV ---------------------------------------------------------
    RowLayout {
        visible: !header.compact
        anchors.fill: parent
        anchors.leftMargin: 16 * header.s
        anchors.rightMargin: 16 * header.s
        spacing: 0

        RowLayout {
            spacing: 4 * header.s
            FrameIconButton {
                id: backButton
                objectName: "headerBack"
                visible: header.backShown
                icon: "back"
                iconSize: 24 * header.s
                color: header.iconColor
                tooltip: qsTrId("shortcutSpecialBack")
                autofocus: header.autofocusTarget === "back"
                onClicked: header.run(header.backAction)
            }
            FrameIconButton {
                id: homeButton
                objectName: "headerHome"
                visible: header.homeShown
                icon: "home"
                iconSize: 24 * header.s
                color: header.iconColor
                tooltip: qsTrId("shortcutSpecialHome")
                autofocus: header.autofocusTarget === "home"
                onClicked: header.run(header.homeAction)
            }
            FrameIconButton {
                id: menuButton
                objectName: header.compact ? "" : "headerMenu"
                visible: header.showMenuButton
                icon: "menu"
                iconSize: 24 * header.s
                color: header.iconColor
                tooltip: qsTrId("resumeOpenNavMenu")
                autofocus: header.autofocusTarget === "menu"
                onClicked: header.run(header.menuAction)
            }
        }
        Item {
            visible: header.mode !== "logo" && (header.backShown || header.homeShown || header.showMenuButton)
            implicitWidth: 16 * header.s
        }
        Logo {
            visible: header.mode === "logo"
            Layout.leftMargin: 8 * header.s
            scale_: header.s
        }
        Text {
            objectName: "headerTitle"
            visible: header.mode === "title" && header.title !== ""
            Layout.fillWidth: header.tabs.length === 0
            Layout.maximumWidth: 480 * header.s
            text: header.title
            elide: Text.ElideRight
            maximumLineCount: 1
            color: FrameRules.headerTitle
            font.family: Theme.font.family
            font.pixelSize: 18 * header.s
            font.weight: Font.Medium
        }
        Item { implicitWidth: 12 * header.s }
        Item { Layout.fillWidth: true }
        CapsuleTabs {
            id: tabsDesktop
            objectName: "capsuleTabs"
            visible: header.tabs.length > 0
            tabs: header.tabItems
            selectedValue: header.selectedTabIndex
            onDark: header.transparent
            tabPadding: 16
            changedAction: function(index) {
                if (typeof header.tabAction === "function") header.tabAction(index)
            }
        }
        Item { Layout.fillWidth: true }

        RowLayout {
            spacing: 0
            Repeater {
                model: header.rightItems
                delegate: Loader {
                    required property string modelData
                    sourceComponent: modelData === "clock" ? clockItem
                                   : modelData === "playOnDevice" ? playOnDeviceItem
                                   : modelData === "search" ? searchItem
                                   : modelData === "avatar" ? avatarItem
                                   : modelData === "settings" ? settingsItem : fullscreenItem
                }
            }
        }
    }

    Component {
        id: clockItem
        TvClockWidget { color_: header.iconColor; Layout.rightMargin: 8 * header.s }
    }
    Component {
        id: playOnDeviceItem
        PlayOnDeviceDropdown { iconColor: header.iconColor }
    }
    Component {
        id: searchItem
        FrameIconButton {
            objectName: "headerSearch"
            icon: "search"
            iconSize: 22 * header.s
            color: header.iconColor
            tooltip: qsTrId("searchHint")
            onClicked: header.run(header.searchAction)
        }
    }
    Component {
        id: avatarItem
        UserAvatarDropdown {
            imageUrl: vm.avatarUrl
            userName: vm.userName
            radius: 14 * header.s
        }
    }
    Component {
        id: settingsItem
        FrameIconButton {
            objectName: "headerSettings"
            icon: "settings"
            iconSize: 22
            color: header.iconColor
            tooltip: qsTrId("settingsTitle")
            onClicked: header.run(header.settingsAction)
        }
    }
    Component {
        id: fullscreenItem
        FrameIconButton {
            objectName: "headerFullscreen"
            icon: vm.fullscreen ? "fullscreenExit" : "fullscreen"
            iconSize: 22
            color: header.iconColor
            tooltip: vm.fullscreen ? qsTrId("playerExitFullscreen") : qsTrId("playerFullscreen")
            onClicked: vm.toggleFullscreen()
        }
    }

    // --- phone ------------------------------------------------------------------
    Column {
        visible: header.compact
        width: parent.width

        RowLayout {
            width: parent.width
            height: 56
            spacing: 0
            Item { implicitWidth: 8 }
            FrameIconButton {
                objectName: header.compact ? "headerMenu" : ""
                visible: header.showMenuButton
                icon: "menu"
                color: header.iconColor
                onClicked: header.run(header.menuAction)
            }
            Logo {
                visible: header.mode === "logo"
                Layout.leftMargin: 4
                compactForm: true
            }
            Text {
                visible: header.mode === "title" && header.title !== ""
                Layout.leftMargin: 12
                Layout.fillWidth: true
                text: header.title
                elide: Text.ElideRight
                maximumLineCount: 1
                color: FrameRules.headerTitle
                font.family: Theme.font.family
                font.pixelSize: 18
                font.weight: Font.Medium
            }
            Item { Layout.fillWidth: true }
            PlayOnDeviceDropdown { iconColor: header.iconColor }
            UserAvatarDropdown {
                Layout.leftMargin: 8
                Layout.rightMargin: 8
                imageUrl: vm.avatarUrl
                userName: vm.userName
                radius: 14
            }
            Item { implicitWidth: 8 }
        }
        Item {
            visible: header.tabs.length > 0
            width: parent.width
            height: visible ? 44 : 0
            CapsuleTabs {
                objectName: "capsuleTabsCompact"
                anchors.centerIn: parent
                tabs: header.tabItems
                selectedValue: header.selectedTabIndex
                onDark: header.transparent
                tabPadding: 16
                changedAction: function(index) {
                    if (typeof header.tabAction === "function") header.tabAction(index)
                }
            }
        }
    }

    component Logo: Item {
        id: logo
        property real scale_: 1
        property bool compactForm: false
        implicitWidth: logoRow.implicitWidth
        implicitHeight: logoRow.implicitHeight
        Row {
            id: logoRow
            spacing: 8 * logo.scale_
            Image {
                anchors.verticalCenter: parent.verticalCenter
                source: "qrc:/assets/images/logo.png"
                height: logo.compactForm ? 28 : 24 * logo.scale_
                width: height
                sourceSize.height: height * 2
                fillMode: Image.PreserveAspectFit
                smooth: true
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: "zirv"
                color: header.iconColor
                font.family: Theme.font.family
                font.pixelSize: 18
                font.weight: Font.Medium
                font.letterSpacing: 0.5
            }
            UpdateBadge {
                anchors.verticalCenter: parent.verticalCenter
            }
        }
        MouseArea {
            objectName: "headerLogo"
            anchors.fill: parent
            cursorShape: Qt.PointingHandCursor
            onClicked: header.run(header.menuAction)
        }
    }
}

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtQuick.Window
import Zirv.Ui
import Zirv.Frame

// The frame a page sits in: the title bar, the header, the drawer and the
// page body in one scaffold; the play-on-device bar over the bottom edge
// while another device is controlled; every back request through the app's
// back rule; and on phone-width windows, when the page hands three mobile
// pages (home, search, settings), the mobile shell with its bottom
// navigation. The decisions are AppLayoutViewModel's.
Item {
    id: layout
    objectName: "appLayout"

    default property alias content: body.data
    property string headerMode: "logo"
    property string title
    property bool showSearch: true
    property bool transparentHeader: false
    property int selectedTabIndex: 0
    property var tabAction: null
    property var tabs: []
    property string currentRoute: "home"
    property bool extendBody: false
    // The page's content is scrolled away from its start: a header that is
    // transparent there (over the extended body, by choice or over
    // backdrops) takes the page colour.
    property bool bodyScrolled: false
    property var libraryAction: null
    // Three Components: home, search, settings; none outside the home page.
    property var mobilePages: []
    property var mobilePageAction: null
    property var backAction: null
    // A page pushed over the first page (detail, person, episodes). On a
    // phone-width window outside TV mode it is framed as a page of its own:
    // the header in its full form with back, home (when `pageHomeButton`)
    // and menu, back closes the drawer or leaves the page, and the drawer's
    // settings open the settings tab of the first page.
    property bool pushedPage: false
    property bool pageHomeButton: true

    readonly property bool phone: ResponsiveUtils.isMobile(width > 0 ? width : 1280)
    readonly property bool tv: ResponsiveUtils.tvMode
    readonly property bool mobileMode: vm.mobileMode
    readonly property bool pagePhoneFrame: pushedPage && phone && !tv
    readonly property alias viewModel: vm
    readonly property alias drawer: drawer
    readonly property alias header: header
    // How far down the floating title bar and header reach: where a page
    // drawn under them (the extended body) starts its content.
    readonly property real headerExtent: headerColumn.y + headerColumn.height
    readonly property string headerFill: FrameRules.headerFill(vm.mobileMode, layout.extendBody,
        layout.transparentHeader, FrameState.backdropsEnabled, layout.bodyScrolled)
    readonly property bool headerFilled: headerFill !== "none"

    function run(action, argument) {
        if (typeof action === "function")
            action(argument)
    }
    function openDrawer() {
        drawer.open()
    }
    function closeDrawer() {
        drawer.close()
    }
    function goBack() {
        if (typeof layout.backAction === "function")
            layout.backAction()
        else
            FrameRoutes.pop()
    }
    // A back request (the platform's back key): the rule of the window's width.
    function backRequested() {
        if ((layout.phone || vm.mobileMode) && !layout.pagePhoneFrame) {
            if (vm.backPressed() === "closeDrawer")
                drawer.close()
            return
        }
        const action = vm.wideBackRequested(FrameRoutes.canPop())
        if (action === "closeDrawer")
            drawer.close()
        else if (action === "pop")
            FrameRoutes.pop()
    }

    AppLayoutViewModel {
        id: vm
        mobileMode: layout.mobilePages.length === 3 && layout.phone && !layout.tv
        currentRoute: layout.currentRoute
        drawerOpen: drawer.opened || drawer.position > 0
        onMobilePageSwitched: (index) => layout.run(layout.mobilePageAction, index)
        onExitRequested: Qt.quit()
    }

    Connections {
        target: Qt.application
        function onStateChanged() {
            vm.lifecycleChanged(vm.lifecycleName(Qt.application.state))
        }
    }

    Keys.onReleased: (event) => {
        if (event.key === Qt.Key_Back) {
            layout.backRequested()
            event.accepted = true
        }
    }

    readonly property int page: vm.mobilePage
    readonly property string headerModeNow: vm.mobileMode && page !== 0 ? "title" : headerMode
    readonly property string headerTitleNow: !vm.mobileMode || page === 0 ? title
        : page === 1 ? qsTrId("searchHint")
        : AppScope.settingsCategory.state.hasSelection ? AppScope.settingsCategory.state.title
        : qsTrId("settingsTitle")

    // The page colour of a theme without a wallpaper; a wallpaper or a
    // backdrop shows through otherwise.
    Rectangle {
        anchors.fill: parent
        visible: Theme.background === "none" && !layout.extendBody && !FrameState.backdropsEnabled
        color: Theme.current.scaffoldBackground
    }

    TvFocusGroup {
        anchors.fill: parent

        ColumnLayout {
            anchors.fill: parent
            spacing: 0

            AppTitleBar {
                id: titleBar
                Layout.fillWidth: true
                visible: !layout.phone && !layout.tv && !layout.extendBody
                Layout.preferredHeight: visible ? implicitHeight : 0
                overDarkContent: false
            }
            Item {
                // The header's place in the column; in the extended body it floats.
                Layout.fillWidth: true
                Layout.preferredHeight: layout.extendBody && !vm.mobileMode ? 0 : header.implicitHeight
            }
            Item {
                Layout.fillWidth: true
                Layout.fillHeight: true

                Item {
                    id: body
                    objectName: "appLayoutBody"
                    anchors.fill: parent
                    visible: !vm.mobileMode
                }
                StackLayout {
                    id: mobileStack
                    objectName: "mobileShell"
                    anchors.fill: parent
                    visible: vm.mobileMode
                    currentIndex: vm.mobilePage
                    Repeater {
                        model: vm.mobileMode ? layout.mobilePages : []
                        Loader {
                            required property var modelData
                            sourceComponent: modelData
                        }
                    }
                }
            }
            MobileBottomNav {
                id: bottomNav
                Layout.fillWidth: true
                visible: vm.mobileMode
                currentIndex: vm.navigationIndex
                onTapped: (index) => vm.navigationTapped(index)
            }
        }

        // Over the body of the extended frame: the top gradient (wider than
        // phone width) and the floating title bar and header.
        Rectangle {
            visible: layout.extendBody && !vm.mobileMode && !layout.phone
            width: parent.width
            height: 128
            gradient: Gradient {
                GradientStop { position: 0.0; color: FrameRules.topShadeTop }
                GradientStop { position: 0.6; color: FrameRules.topShadeMiddle }
                GradientStop { position: 1.0; color: "transparent" }
            }
        }
        // The title bar and the header take the page colour as one band while
        // the body is scrolled: over the extended body above it, in the
        // standard frame behind the column's title bar (the page keeps its
        // content within the body).
        Rectangle {
            objectName: "headerBand"
            visible: layout.headerFill === "band"
            z: layout.extendBody ? 0 : -1
            width: parent.width
            height: layout.headerExtent
            color: Theme.darkBackground
        }
        Column {
            id: headerColumn
            width: parent.width
            y: layout.extendBody || vm.mobileMode || !titleBar.visible ? 0 : titleBar.height

            AppTitleBar {
                width: parent.width
                visible: layout.extendBody && !vm.mobileMode && !layout.phone && !layout.tv
                height: visible ? implicitHeight : 0
                overDarkContent: !layout.headerFilled
            }
            AppHeader {
                id: header
                width: parent.width
                mode: layout.headerModeNow
                title: layout.headerTitleNow
                showBackButton: !vm.mobileMode && layout.headerMode !== "logo"
                showHomeButton: !vm.mobileMode && layout.headerMode !== "logo"
                                && (!layout.pagePhoneFrame || layout.pageHomeButton)
                showMenuButton: true
                tabs: !vm.mobileMode || layout.page === 0 ? layout.tabs : []
                selectedTabIndex: layout.selectedTabIndex
                tabAction: !vm.mobileMode || layout.page === 0 ? layout.tabAction : null
                compact: layout.phone && !layout.pagePhoneFrame
                showSearch: layout.showSearch
                transparent: (layout.extendBody || layout.transparentHeader) && !layout.headerFilled
                backgroundColor: layout.headerFilled ? Theme.darkBackground : "transparent"
                tvAutofocus: !vm.mobileMode
                backAction: () => layout.goBack()
                homeAction: () => FrameRoutes.goHome()
                menuAction: () => layout.openDrawer()
                searchAction: vm.mobileMode || layout.phone ? null : () => FrameRoutes.openSearch()
                settingsAction: vm.mobileMode || layout.phone ? null : () => FrameRoutes.openSettings()
            }
        }

        // The bar of the session played on another device; in the mobile
        // shell above the bottom navigation, which stays reachable. Toasts
        // rise above both.
        Binding {
            target: FrameRoutes
            property: "bottomInset"
            when: layout.visible
            value: (vm.mobileMode ? bottomNav.height : 0) + (barLoader.item ? barLoader.item.height : 0)
        }
        Loader {
            id: barLoader
            objectName: "playOnDeviceOverlay"
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            anchors.bottomMargin: vm.mobileMode ? bottomNav.height : 0
            active: FrameState.casting
            sourceComponent: PlayOnDeviceBar {}
        }
    }

    Drawer {
        id: drawer
        objectName: "frameDrawer"
        edge: Qt.LeftEdge
        width: Math.min(300 * (layout.tv ? 1.25 : 1), layout.width * 0.85)
        height: layout.height
        // The mobile shell's drawer does not open by a drag from the edge;
        // every drawer closes by a swipe.
        dragMargin: vm.mobileMode ? 0 : Qt.styleHints.startDragDistance
        padding: 0
        // The keys go into the open drawer; in TV mode a control of it
        // takes the focus.
        focus: true
        // The control that had the focus before, which takes it back.
        property Item focusBefore: null
        onAboutToShow: focusBefore = layout.Window.activeFocusItem
        onOpened: drawerContent.item.takeTvFocus()
        onClosed: {
            if (focusBefore && focusBefore.visible)
                focusBefore.forceActiveFocus()
            focusBefore = null
        }

        // The drawer's content is made when it first opens (or is dragged
        // out), and kept.
        onVisibleChanged: if (visible) drawerContent.active = true
        contentItem: Loader {
            id: drawerContent
            active: false
            sourceComponent: AppDrawer {
                currentRoute: vm.drawerRoute
                mediaExpanded: vm.mediaExpanded
                mediaExpandedAction: (expanded) => { vm.mediaExpanded = expanded }
                homeAction: () => vm.mobileMode ? vm.setMobilePage(0) : FrameRoutes.goHome()
                searchAction: () => vm.mobileMode ? vm.setMobilePage(1) : FrameRoutes.openSearch()
                settingsAction: () => vm.mobileMode ? vm.setMobilePage(2)
                                    : layout.pagePhoneFrame ? FrameRoutes.openSettingsTab()
                                    : FrameRoutes.openSettings()
                libraryAction: (library) => layout.run(layout.libraryAction, library)
                closeAction: () => drawer.close()
            }
        }
    }
}

import QtQuick
import QtQuick.Controls
import QtQuick.Window
import Zirv
import Zirv.Auth
import Zirv.Home
import Zirv.Frame
import Zirv.Player
import Zirv.Ui

// The root view: the root navigator with the page for this window (login or
// home in the main window, the player in a player window), the theme's
// background behind every page, the locale, the app-wide keys and the
// window's toast layer above every popup. What it does is decided by RootViewModel and Theme.
ApplicationWindow {
    id: root
    width: 1280
    height: 800
    visible: false
    flags: Qt.Window | Qt.FramelessWindowHint
    title: "Zirv"
    // In TV layout all text is scaled by a fixed factor.
    font.family: Theme.font.family
    font.pixelSize: Math.round(14 * Theme.textScale)
    Behavior on color {
        ColorAnimation { duration: Theme.changeDuration }
    }
    // Keeps the app-wide scope alive for every page below.
    readonly property var appScope: AppScope
    readonly property string localeName: L10n.localeName

    // The chosen interface language; none follows the system.
    Binding {
        target: L10n
        property: "locale"
        value: AppScope.locale.interfaceLocaleCode !== "" ? AppScope.locale.interfaceLocaleCode
                                                         : "auto"
    }

    Component {
        id: loginPage
        LoginPage {
            Component.onCompleted: RootViewModel.homeContextReady = true
        }
    }
    // The home page in the app frame: the frame's logo header with the home
    // and favourites tabs; on a phone-width window the mobile shell with the
    // home, search and settings pages.
    Component {
        id: homePage
        AppLayout {
            id: homeFrame
            objectName: "homeFrame"
            headerMode: "logo"
            currentRoute: "home"
            tabs: [qsTrId("shortcutSpecialHome"), qsTrId("shortcutSpecialFavorites")]
            // The home and favourites tabs of the page.
            property int homeTab: 0
            selectedTabIndex: homeTab
            tabAction: (index) => { homeFrame.homeTab = index }
            extendBody: !mobileMode && AppScope.display.value.enableHomeHero
            mobilePages: [framedHome, mobileSearch, mobileSettings]
            Component.onCompleted: RootViewModel.homeContextReady = true

            Loader {
                anchors.fill: parent
                active: !homeFrame.mobileMode
                sourceComponent: framedHome
            }
            // The home page inside the frame, on the desktop and as the
            // mobile shell's first page.
            Component {
                id: framedHome
                HomePage {
                    id: framedHomePage
                    framed: true
                    tab: homeFrame.homeTab
                    headerInset: homeFrame.extendBody ? homeFrame.headerExtent : 0
                    Binding {
                        target: homeFrame
                        property: "bodyScrolled"
                        value: framedHomePage.contentScrolled
                        when: !homeFrame.mobileMode
                    }
                    onDetailRequested: (itemId, item) => RootViewModel.openDetail(itemId, item)
                    onResumeHistoryRequested: navigator.pushRoute(root.resumeHistoryPage, {},
                                                                  PageTransitions.SharedAxis)
                }
            }
        }
    }
    Component {
        id: mobileSearch
        SearchPage {}
    }
    Component {
        id: mobileSettings
        SettingsPage { embedded: true }
    }
    Component {
        id: settingsPage
        SettingsPage {}
    }
    Component {
        id: quickServerPicker
        QuickServerSelectDialog {}
    }
    // The pages opened on demand are named by their files (the stack takes
    // an address as text): their types (the player's, the detail page's, ...)
    // are loaded when one first opens, not with this window.
    // The root page of a player or local-file window: closing it ends the window.
    readonly property string playerPage: Qt.resolvedUrl("PlayerRoute.qml")
    // The in-app player page of the main window, pushed over the stack.
    readonly property string pushedPlayerPage: Qt.resolvedUrl("PushedPlayerRoute.qml")
    Component {
        id: searchPage
        SearchPage {}
    }
    // An item's detail page, pushed over the stack.
    readonly property string detailPage: Qt.resolvedUrl("DetailRoute.qml")
    // A person's page, pushed over the stack.
    readonly property string personPage: Qt.resolvedUrl("PersonRoute.qml")
    // A series' episodes page, pushed over the stack.
    readonly property string episodesPage: Qt.resolvedUrl("EpisodesRoute.qml")
    // The whole continue-watching history, opened from the home row's title.
    readonly property string resumeHistoryPage: Qt.resolvedUrl("ResumeHistoryRoute.qml")
    readonly property string libraryPage: Qt.resolvedUrl("stubs/LibraryPage.qml")

    function pageFor(name) {
        return name === "player" ? root.playerPage : name === "home" ? homePage : loginPage
    }

    // The sky gradient or one of the wallpapers of the theme, behind every page.
    ThemeBackground {
        anchors.fill: parent
        kind: Theme.background
        visible: Theme.background !== "none"
    }

    RouteStack {
        id: navigator
        objectName: "rootNavigator"
        anchors.fill: parent
        focus: true
        initialItem: root.pageFor(RootViewModel.rootPage)

        // Reached only by keys that no focused control took first. The back
        // key asks the popups first: it closes only the top one.
        Keys.onPressed: (event) => {
            const popups = PopupStack.depth > 0
            const action = RootViewModel.handleKey(event.key, event.modifiers,
                                                   popups || navigator.depth > 1)
            if (action === "pop" && popups)
                PopupStack.dismissTop()
            else if (action === "pop" && navigator.currentItem
                     && navigator.currentItem.handleBack !== undefined)
                navigator.currentItem.handleBack()  // a page with its own back (detail)
            else if (action === "pop")
                navigator.popRoute()
            else if (action === "search")
                navigator.pushRoute(searchPage, {}, PageTransitions.FadeThrough)
            event.accepted = action !== ""
        }
    }
    RouteStackObserver {
        stack: navigator
    }
    // What the frame opens, and where.
    Binding { target: FrameRoutes; property: "navigator"; value: navigator }
    Binding { target: FrameRoutes; property: "searchPage"; value: searchPage }
    Binding { target: FrameRoutes; property: "settingsPage"; value: settingsPage }
    Binding { target: FrameRoutes; property: "serverPicker"; value: quickServerPicker }

    Connections {
        target: RootViewModel
        function onRootPageChanged() {
            navigator.clear()
            navigator.push(root.pageFor(RootViewModel.rootPage))
        }
        function onPopToRootRequested() {
            navigator.popToRoot()
        }
        function onToastRequested(text) {
            AppToast.showError(text)
        }
        function onOpenPlayerPageRequested(args) {
            navigator.pushRoute(root.pushedPlayerPage, {record: args}, PageTransitions.EnterPlayer)
        }
        function onDetailPageRequested(itemId, item) {
            navigator.pushRoute(root.detailPage, {itemId: itemId, item: item}, PageTransitions.SharedAxis)
        }
        function onPersonPageRequested(personId) {
            navigator.pushRoute(root.personPage, {personId: personId}, PageTransitions.SharedAxis)
        }
        function onEpisodesPageRequested(seriesId, seasonNumber) {
            navigator.pushRoute(root.episodesPage, {seriesId: seriesId, initialSeasonNumber: seasonNumber},
                                PageTransitions.SharedAxis)
        }
        function onLibraryPageRequested(args) {
            navigator.pushRoute(root.libraryPage, {library: args.library, title: args.title,
                                              genres: args.genres, studios: args.studios,
                                              resolver: args.resolver, filtering: args.filtering},
                                PageTransitions.SharedAxis)
        }
        function onSearchPageRequested() {
            navigator.pushRoute(searchPage, {}, PageTransitions.FadeThrough)
        }
    }
    Connections {
        target: AppScope.display
        function onErrorToastRequested(message) {
            AppToast.showError(message)
        }
    }
    Connections {
        target: AppScope.homescreenConfig
        function onErrorToastRequested(message) {
            AppToast.showError(message)
        }
    }

    // Beside the popup overlay and above it, so a toast shows over every
    // popup and outlives the view that asked for it.
    ToastLayer {
        bottomInset: FrameRoutes.bottomInset
        parent: Overlay.overlay ? Overlay.overlay.parent : root.contentItem
        z: Overlay.overlay ? Overlay.overlay.z + 1 : 0
        anchors.fill: parent
    }
}

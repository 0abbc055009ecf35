import QtQuick
import QtQuick.Controls
import QtQuick.Window
import QtQuick.Layouts
import Zirv.Ui
import Zirv.Home

// The signed-in user's page: the home and favourites tabs on the page
// background, the three navigation actions of the rows and the refresh
// after coming back from what they opened. The header, drawer and bottom
// navigation around the tabs belong to the app frame.
BackdropScaffold {
    id: page
    objectName: "homePage"
    loadBackdrops: vm.scaffoldLoadsBackdrops
    itemTypes: vm.scaffoldLoadsBackdrops ? ["Movie", "Series"] : []

    // An item's detail page, opened by the root view over this page.
    signal detailRequested(string itemId, var item)
    // The continue-watching row's title: the whole history, as a route of the root view.
    signal resumeHistoryRequested()
    // Set while a page this page opened is shown: its return refreshes the rows.
    property bool awaitingReturn: false
    // In the app frame: the frame's header shows the tabs and sets `tab`; the
    // rows start `headerInset` down when the frame draws the body under it.
    property bool framed: false
    property int tab: 0
    property real headerInset: 0
    // The shown tab is scrolled up under the frame's header.
    readonly property bool contentScrolled: vm.selectedTab === 1
                                            ? !!favoritesTab.item && favoritesTab.item.scrolledUnder
                                            : homeTab.scrolledUnder
    readonly property real contentInset: framed ? headerInset
                                                : frame.extendBody ? frame.headerHeight : 0
    Binding {
        target: vm
        property: "selectedTab"
        value: page.tab
        when: page.framed
    }

    // The stack hides the page under the one it opened and shows it again
    // on the way back, however deep in the frame this page sits.
    onVisibleChanged: {
        if (visible && awaitingReturn) {
            awaitingReturn = false
            vm.pageReturned()
        }
    }

    HomePageViewModel {
        id: vm
        objectName: "homePageViewModel"
        width: page.width
        onSelectedTabChanged: if (selectedTab === 1 && favoritesTab) favoritesTab.active = true
        onDetailRequested: (item) => {
            page.awaitingReturn = true
            page.detailRequested(HomeCards.itemId(item), item)
        }
        onLibraryRequested: (library) => page.openPage("library", {library: library}, true)
        onErrorToast: (message) => AppToast.showError(message)
    }
    // The page's own backdrop load, once, after its first frame.
    Connections {
        id: firstFrame
        target: page.Window.window
        function onFrameSwapped() {
            firstFrame.enabled = false
            vm.loadStartBackdrops(Backdrops)
        }
    }

    // The stack this page sits in, also when the app frame holds it: the
    // nearest enclosing StackView.
    function navigator() {
        for (let p = page.parent; p; p = p.parent) {
            if (p instanceof StackView)
                return p
        }
        return page.StackView.view
    }
    // Pages of later issues: a named stand-in showing its arguments. Those
    // opened through the page's own actions refresh the home on return.
    function openPage(name, args, refreshOnReturn) {
        if (name === "resumeHistory") {
            page.resumeHistoryRequested()
            return
        }
        // The my-media page (a row opens it by itself: no refresh on return).
        if (name === "myMedia") {
            const stack = page.navigator()
            const props = {
                openLibrary: (library) => page.openPage("library", {library: library}, false)
            }
            if (stack && typeof stack.pushRoute === "function")
                stack.pushRoute(Qt.resolvedUrl("MyMediaPage.qml"), props)
            else if (stack)
                stack.push(Qt.resolvedUrl("MyMediaPage.qml"), props)
            return
        }
        const entry = args.item !== undefined ? args.item : args.library
        const lines = []
        if (entry !== undefined) {
            lines.push(HomeCards.itemId(entry))
            lines.push(HomeCards.name(entry))
        }
        if (args.group !== undefined)
            lines.push(args.group + " · " + args.title)
        const stack = page.navigator()
        const shown = !stack ? null
                    : typeof stack.pushRoute === "function" ? stack.pushRoute(standIn, {pageName: name, lines: lines})
                    : stack.push(standIn, {pageName: name, lines: lines})
        if (refreshOnReturn && shown)
            shown.returned.connect(vm.pageReturned)
    }
    Component {
        id: standIn
        StandInPage {}
    }

    HomeFrameStandIn {
        id: frame
        anchors.fill: parent
        selectedTab: vm.selectedTab
        onTabChanged: (index) => vm.selectedTab = index
        extendBody: vm.extendBody
        showHeader: !page.framed

        StackLayout {
            anchors.fill: parent
            currentIndex: vm.selectedTab
            HomeContent {
                id: homeTab
                topInset: page.contentInset
                onMediaTap: (item) => vm.navigateToDetail(item)
                onLibraryTap: (library) => vm.navigateToLibrary(library)
                onPlayTap: (item) => vm.navigateToPlayer(item)
                onOpenPage: (name, args) => page.openPage(name, args, false)
            }
            // Made the first time the tab is shown, and kept.
            Loader {
                id: favoritesTab
                active: false
                Component.onCompleted: if (vm.selectedTab === 1) active = true
                sourceComponent: FavoritesContent {
                    topInset: page.contentInset
                    shown: vm.selectedTab === 1
                    onMediaTap: (item) => vm.navigateToDetail(item)
                    onPlayTap: (item) => vm.navigateToPlayer(item)
                    onOpenPage: (name, args) => page.openPage(name, args, false)
                }
            }
        }
    }
}

import QtQuick
import QtQuick.Controls
import QtQuick.Window
import Zirv
import Zirv.Auth
import Zirv.Home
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
    Component {
        id: homePage
        HomePage {
            Component.onCompleted: RootViewModel.homeContextReady = true
            onDetailRequested: (itemId, item) => RootViewModel.openDetail(itemId, item)
        }
    }
    // The root page of a player or local-file window: closing it ends the window.
    Component {
        id: playerPage
        PlayerPage {
            record: RootViewModel.playerPageArgs
            onCloseRequested: RootViewModel.finishPlayerWindow()
        }
    }
    // The in-app player page of the main window, pushed over the stack.
    Component {
        id: pushedPlayerPage
        PlayerPage {
            onCloseRequested: {
                navigator.pop()
                RootViewModel.playerPageClosed()
            }
        }
    }
    Component {
        id: searchPage
        SearchPage {}
    }
    // An item's detail page, pushed over the stack.
    Component {
        id: detailPage
        DetailRoute {}
    }
    Component {
        id: libraryPage
        LibraryPage {}
    }

    function pageFor(name) {
        return name === "player" ? playerPage : name === "home" ? homePage : loginPage
    }

    // The sky gradient or one of the wallpapers of the theme, behind every page.
    ThemeBackground {
        anchors.fill: parent
        kind: Theme.background
        visible: Theme.background !== "none"
    }

    StackView {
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
                navigator.pop()
            else if (action === "search")
                navigator.push(searchPage)
            event.accepted = action !== ""
        }
    }
    RouteStackObserver {
        stack: navigator
    }

    Connections {
        target: RootViewModel
        function onRootPageChanged() {
            navigator.clear()
            navigator.push(root.pageFor(RootViewModel.rootPage))
        }
        function onPopToRootRequested() {
            navigator.pop(null)
        }
        function onToastRequested(text) {
            AppToast.showError(text)
        }
        function onOpenPlayerPageRequested(args) {
            navigator.push(pushedPlayerPage, {record: args})
        }
        function onDetailPageRequested(itemId, item) {
            navigator.push(detailPage, {itemId: itemId, item: item})
        }
        function onLibraryPageRequested(args) {
            navigator.push(libraryPage, {library: args.library, title: args.title,
                                         genres: args.genres, studios: args.studios,
                                         resolver: args.resolver, filtering: args.filtering})
        }
        function onSearchPageRequested() {
            navigator.push(searchPage)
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
        parent: Overlay.overlay ? Overlay.overlay.parent : root.contentItem
        z: Overlay.overlay ? Overlay.overlay.z + 1 : 0
        anchors.fill: parent
    }
}

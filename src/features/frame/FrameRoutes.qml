pragma Singleton
import QtQuick
import Zirv.Ui

// The pages the frame opens and the stack it opens them on, handed in by the
// root view (the frame names no page of another feature).
QtObject {
    // The root RouteStack.
    property var navigator: null
    property Component searchPage: null
    property Component settingsPage: null
    // The quick server picker (a ZirvDialog content with currentServerId,
    // selectAction and addServerAction).
    property Component serverPicker: null
    // What the frame keeps at the bottom of the window over its pages (the
    // play-on-device bar): toasts rise above it.
    property real bottomInset: 0

    function goHome() {
        if (navigator)
            navigator.popToRoot()
    }
    function openSearch() {
        if (navigator && searchPage)
            navigator.pushRoute(searchPage, {}, PageTransitions.FadeThrough)
    }
    function openSettings() {
        if (navigator && settingsPage)
            navigator.pushRoute(settingsPage, {}, PageTransitions.FadeThrough)
    }
    // Back to the first page, on its settings tab.
    function openSettingsTab() {
        goHome()
        AppScope.shellCommand.switchToTab()
    }
    function pop() {
        if (navigator)
            navigator.popRoute()
    }
    function canPop() {
        return navigator ? navigator.depth > 1 : false
    }
}

import QtQuick
import QtQuick.Controls
import QtQuick.Window
import Zirv.Ui
import Zirv.Detail

// The page of one item. It draws nothing of the item itself: the view model
// chooses the desktop or the mobile layout and which frame the route puts
// around the page. The page paints that frame's background: its own colour
// in the phone frame (phone widths outside TV mode), the theme's dark
// background in the app frame; the route's frame draws the header and the
// drawer over it. What leaves the page goes out as the signals below; the
// root view's route pushes or pops.
FocusScope {
    id: page
    objectName: "detailPage"
    focus: true

    property string itemId
    // The opener's domain::MediaItem.
    property var item
    // How far the route's title bar and header, floating over the content,
    // reach into the page.
    property real headerInset: 0
    // How far the page's content is scrolled (0 at its top), for the frame's
    // header, which fills in once content runs beneath it.
    readonly property real scrolledBy: scrollView ? Math.max(0, scrollView.contentY) : 0
    // The flickable of the layout shown (the desktop layout's scroll view, or
    // the phone layout itself).
    readonly property var scrollView: {
        const layout = content.item
        const view = layout && layout.scrollView ? layout.scrollView : layout
        return view && view.contentY !== undefined ? view : null
    }
    readonly property alias viewModel: vm

    signal detailRequested(string itemId, var item)
    signal personRequested(string personId)
    signal episodesRequested(string seriesId, int seasonNumber)
    signal filteredLibraryRequested(var library, string title, var genres, var studios,
                                    var resolver)
    signal closeRequested()

    // The back key: leaves an episode shown in place, else closes the page.
    function handleBack() {
        vm.back()
    }

    // The external-links dialog (400 wide, a sheet on phones): Close only
    // closes it; Open closes it and then hands the link to the system.
    function openExternalLink(url, name) {
        const handle = ZirvPopup.showDialog(linkBody, page, 400, {
            title: qsTrId("commonExternalLinks"),
            icon: "openInNew",
            mobileSheet: true,
            actions: [linkClose, linkOpen],
            properties: { url: url, name: name, links: links },
            objectName: "detailExternalLinkDialog"
        })
        if (!handle)
            return
        handle.closed.connect((value, hasValue) => {
            if (hasValue && value === true)
                links.open(url)
        })
    }
    DetailLinkActions {
        id: links
    }
    NumberAnimation {
        id: scrollToTop
        property: "contentY"
        to: 0
        duration: 300
        easing.type: Easing.OutCubic
    }
    Component {
        id: linkBody
        DetailExternalLinkBody {}
    }
    Component {
        id: linkClose
        ZirvCancelAction {
            id: closeAction
            objectName: "detailExternalLinkClose"
            label: qsTrId("commonClose")
            onTriggered: ZirvPopup.close(closeAction)
        }
    }
    Component {
        id: linkOpen
        ZirvConfirmAction {
            id: openAction
            objectName: "detailExternalLinkOpen"
            label: qsTrId("commonJump")
            onTriggered: ZirvPopup.close(openAction, true)
        }
    }

    DetailPageViewModel {
        id: vm
        objectName: "detailPageViewModel"
        itemId: page.itemId
        item: page.item
        windowWidth: page.width
        windowHeight: page.height
        devicePixelRatio: Screen.devicePixelRatio
        onDetailRequested: (id, item) => page.detailRequested(id, item)
        onPersonRequested: (id) => page.personRequested(id)
        onEpisodesRequested: (id, season) => page.episodesRequested(id, season)
        onFilteredLibraryRequested: (library, title, genres, studios, resolver) =>
            page.filteredLibraryRequested(library, title, genres, studios, resolver)
        onCloseRequested: page.closeRequested()
        onExternalLinkRequested: (url, name) => page.openExternalLink(url, name)
        // After the next frame, a page scrolled down glides back to its top.
        onScrollToTopRequested: Qt.callLater(() => {
            const view = page.scrollView
            if (!view || view.contentY <= 10)
                return
            scrollToTop.target = view
            scrollToTop.restart()
        })
    }

    // The frame's background: the page's colour in the phone frame, the
    // theme's dark background in the app frame.
    Rectangle {
        objectName: vm.phoneFrame ? "detailPhoneFrame" : "detailAppFrame"
        anchors.fill: parent
        color: vm.phoneFrame ? vm.backgroundColor : Theme.darkBackground
    }

    Loader {
        id: content
        readonly property real headerInset: page.headerInset
        anchors.fill: parent
        // The page's controls take the keys in here; in TV mode the frame's
        // header has the first focus, and Down from it leads to the play button.
        focus: true
        sourceComponent: vm.useDesktopLayout ? desktopLayout : mobileLayout
    }
    Component {
        id: desktopLayout
        DetailDesktopLayout {
            page: vm
            headerInset: content.headerInset
        }
    }
    Component {
        id: mobileLayout
        DetailMobileLayout {
            page: vm
            headerInset: content.headerInset
        }
    }
    // Under the phone frame's floating back and menu buttons: once the
    // content scrolls, a band of the page's colour fades in, so that no text
    // runs beneath the buttons.
    Rectangle {
        objectName: "detailHeaderBand"
        readonly property real scrolled: page.scrolledBy
        width: parent.width
        height: page.headerInset
        visible: vm.phoneFrame && page.headerInset > 0 && opacity > 0
        opacity: Math.max(0, Math.min(1, scrolled / 48))
        color: vm.backgroundColor
    }
}

import QtQuick
import QtQuick.Controls
import QtQuick.Window
import Zirv.Ui
import Zirv.Detail

// The page of one item. It draws nothing of the item itself: the view model
// chooses the desktop or the mobile layout and the frame around it. The phone
// frame (phone widths outside TV mode) paints the page's background colour
// and has a minimal header with the back and menu buttons and a side drawer;
// the app frame is a box of the theme's dark background with a minimal header
// holding the back button, the content drawn under it. What leaves the page
// goes out as the signals below; the root view's route pushes or pops.
FocusScope {
    id: page
    objectName: "detailPage"
    focus: true

    property string itemId
    // The opener's domain::MediaItem.
    property var item
    readonly property alias viewModel: vm
    readonly property real headerHeight: 56

    signal detailRequested(string itemId, var item)
    signal personRequested(string personId)
    signal episodesRequested(string seriesId, int seasonNumber)
    signal filteredLibraryRequested(var library, string title, var genres, var studios,
                                    var resolver)
    signal libraryRequested(var library)
    signal searchRequested()
    signal homeRequested()
    signal settingsRequested()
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
            const layout = content.item
            const view = layout && layout.scrollView ? layout.scrollView
                       : layout && layout.contentY !== undefined ? layout : null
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
        anchors.fill: parent
        // The layout's first TV focus (the play button) lives in here.
        focus: true
        sourceComponent: vm.useDesktopLayout ? desktopLayout : mobileLayout
    }
    Component {
        id: desktopLayout
        DetailDesktopLayout {
            page: vm
        }
    }
    Component {
        id: mobileLayout
        DetailMobileLayout {
            page: vm
        }
    }

    // The minimal header over the content (a stand-in for the app frame's
    // header): back, and in the phone frame the drawer's menu button.
    Row {
        objectName: "detailHeader"
        x: 12
        y: 12
        spacing: 8
        DetailHeaderButton {
            objectName: "detailBackButton"
            kind: "back"
            onClicked: vm.back()
        }
        DetailHeaderButton {
            objectName: "detailMenuButton"
            visible: vm.phoneFrame
            kind: "menu"
            onClicked: drawer.open()
        }
    }

    // The phone frame's side drawer: home, search, settings and the libraries.
    Drawer {
        id: drawer
        objectName: "detailDrawer"
        width: Math.min(page.width * 0.8, 320)
        height: page.height
        edge: Qt.LeftEdge
        interactive: vm.phoneFrame

        background: Rectangle {
            color: Theme.darkBackground
        }
        Column {
            anchors.fill: parent
            anchors.margins: 16
            spacing: 4
            DetailDrawerEntry {
                text: qsTrId("shortcutSpecialHome")
                onClicked: { drawer.close(); page.homeRequested() }
            }
            DetailDrawerEntry {
                text: qsTrId("searchHint")
                onClicked: { drawer.close(); page.searchRequested() }
            }
            DetailDrawerEntry {
                text: qsTrId("settingsTitle")
                onClicked: { drawer.close(); page.settingsRequested() }
            }
            DetailDrawerEntry {
                text: qsTrId("homeMyMedia")
                onClicked: vm.isLibrariesExpanded = !vm.isLibrariesExpanded
            }
            Repeater {
                model: vm.isLibrariesExpanded && AppScope.libraries ? AppScope.libraries.items : null
                DetailDrawerEntry {
                    required property var model
                    leftInset: 16
                    text: model.name !== undefined ? model.name : ""
                    onClicked: {
                        drawer.close()
                        page.libraryRequested({id: model.libraryId, name: model.name,
                                               collectionType: model.collectionType})
                    }
                }
            }
        }
    }
}

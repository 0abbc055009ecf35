import QtQuick
import QtQuick.Controls
import Zirv
import Zirv.Detail
import Zirv.Frame

// The detail page as the root navigator shows it, in its frame: the app
// frame with the page drawn under the floating title bar and minimal header
// (back by the route depth, home, menu) on wider windows and in TV mode; on
// a phone outside TV mode the page's own frame, the minimal header with back
// and menu over the page. Back leaves an episode shown in place first. What
// leaves the page becomes a route of the root view (another detail page,
// the library page, search, home, settings) or the page's pop.
FocusScope {
    id: route
    objectName: "detailRoute"

    property alias itemId: page.itemId
    property alias item: page.item
    readonly property alias page: page
    readonly property alias viewModel: page.viewModel
    readonly property alias frame: frame

    // The back key: as the header's back button.
    function handleBack() {
        page.handleBack()
    }

    AppLayout {
        id: frame
        anchors.fill: parent
        focus: true
        headerMode: "minimal"
        currentRoute: "detail"
        extendBody: true
        bodyScrolled: page.scrolledBy > 0
        pushedPage: true
        pageHomeButton: false
        backAction: () => page.handleBack()
        libraryAction: (library) => RootViewModel.openLibrary({library: library, title: library.name,
                                                               genres: [], studios: [],
                                                               resolver: null, filtering: false})

        DetailPage {
            id: page
            anchors.fill: parent
            focus: true
            headerInset: frame.headerExtent

            onDetailRequested: (id, item) => RootViewModel.openDetail(id, item)
            onPersonRequested: (id) => RootViewModel.openPerson(id)
            onEpisodesRequested: (id, season) => RootViewModel.openEpisodes(id, season)
            onFilteredLibraryRequested: (library, title, genres, studios, resolver) =>
                RootViewModel.openLibrary({library: library, title: title, genres: genres,
                                           studios: studios, resolver: resolver, filtering: true})
            // The root stack plays the way back of the route the page came with.
            onCloseRequested: {
                const stack = route.StackView.view
                if (stack && stack.popRoute)
                    stack.popRoute()
                else if (stack)
                    stack.pop()
            }
        }
    }
}

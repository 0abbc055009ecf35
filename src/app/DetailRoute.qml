import QtQuick
import QtQuick.Controls
import Zirv
import Zirv.Detail

// The detail page as the root navigator shows it: what leaves the page
// becomes a route of the root view (another detail page, the library page,
// search, home, settings) or the page's pop.
DetailPage {
    id: route

    onDetailRequested: (id, item) => RootViewModel.openDetail(id, item)
    onPersonRequested: (id) => RootViewModel.openPerson(id)
    onEpisodesRequested: (id, season) => RootViewModel.openEpisodes(id, season)
    onFilteredLibraryRequested: (library, title, genres, studios, resolver) =>
        RootViewModel.openLibrary({library: library, title: title, genres: genres,
                                   studios: studios, resolver: resolver, filtering: true})
    onLibraryRequested: (library) => RootViewModel.openLibrary({library: library, title: library.name,
                                                                genres: [], studios: [],
                                                                resolver: null, filtering: false})
    onSearchRequested: RootViewModel.openSearch()
    onHomeRequested: RootViewModel.popToFirstPage()
    onSettingsRequested: RootViewModel.openSettingsTab()
    // The root stack plays the way back of the route the page came with.
    onCloseRequested: {
        const stack = route.StackView.view
        if (stack && stack.popRoute)
            stack.popRoute()
        else if (stack)
            stack.pop()
    }
}

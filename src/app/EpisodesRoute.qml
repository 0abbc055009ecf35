import QtQuick
import Zirv
import Zirv.Detail
import Zirv.Frame
import Zirv.Ui

// The episodes page of a series in the app frame: the minimal header (back,
// home and the drawer's menu; on a phone in the page's own frame) over the
// page; its cards open the episodes' detail pages.
AppLayout {
    id: route
    objectName: "episodesRoute"

    property string seriesId
    property int initialSeasonNumber: -1

    headerMode: "minimal"
    pushedPage: true
    // Wider than a phone, over the page's background, except in a light theme.
    transparentHeader: !pagePhoneFrame && !Theme.isLightTheme
    libraryAction: (library) => RootViewModel.openLibrary({library: library, title: library.name,
                                                           genres: [], studios: [],
                                                           resolver: null, filtering: false})
    currentRoute: "detail"
    showSearch: false
    bodyScrolled: episodesPage.scrolled

    EpisodesPage {
        id: episodesPage
        anchors.fill: parent
        seriesId: route.seriesId
        initialSeasonNumber: route.initialSeasonNumber
        onDetailRequested: (id, item) => RootViewModel.openDetail(id, item)
    }
}

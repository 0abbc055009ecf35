import QtQuick
import Zirv
import Zirv.Detail
import Zirv.Frame

// The episodes page of a series in the app frame: the minimal header (back,
// home, and the drawer's menu on a phone) over the page; its cards open the
// episodes' detail pages.
AppLayout {
    id: route
    objectName: "episodesRoute"

    property string seriesId
    property int initialSeasonNumber: -1

    headerMode: "minimal"
    currentRoute: "detail"
    showSearch: false

    EpisodesPage {
        anchors.fill: parent
        seriesId: route.seriesId
        initialSeasonNumber: route.initialSeasonNumber
        onDetailRequested: (id, item) => RootViewModel.openDetail(id, item)
    }
}

import QtQuick
import Zirv.Ui
import Zirv.Detail

// The detail page on narrow windows: one scroll view holding the backdrop
// section (which scrolls with the content), the action buttons with the
// selectors, the continue-watching line and the overview, then the chapter
// thumbnails, cast, seasons, similar-items and media-information sections.
// Side padding 16 on phone widths, else 48.
SmoothScrollView {
    id: root
    objectName: "detailMobileLayout"

    property DetailPageViewModel page
    // The height of the header floating over the top of the view: a section
    // scrolled into view keeps clear of it.
    property real headerInset: 0
    readonly property bool narrow: page ? page.narrow : true
    readonly property real sidePadding: narrow ? 16 : 48

    Column {
        id: content

        DetailBackdropSection {
            width: content.width
            page: root.page
        }
        Column {
            objectName: "detailMobileBody"
            x: root.sidePadding
            width: content.width - 2 * root.sidePadding
            Item {
                width: 1
                height: 16
            }
            DetailActionButtons {
                width: parent.width
                page: root.page
                narrow: root.narrow
            }
            ContinueWatchingInfo {
                // The page's continueWatching: {} draws nothing.
                readonly property var line: root.page ? root.page.continueWatching : ({})
                objectName: "detailContinueWatching"
                visible: line.title !== undefined
                width: parent.width
                title: line.title !== undefined ? line.title : ""
                progress: line.title !== undefined ? line.percentage : 0
                remainingText: line.title !== undefined ? line.remaining : ""
                compact: root.narrow
            }
            Item {
                width: 1
                height: 20
            }
            DetailOverviewSection {
                objectName: "detailOverview"
                visible: root.page && root.page.overview !== ""
                width: parent.width
                overview: root.page ? root.page.overview : ""
                isOverviewExpanded: root.page ? root.page.isOverviewExpanded : false
                onToggleOverview: root.page.toggleOverview()
            }
        }
        DetailChaptersSection {
            width: content.width
            page: root.page
            sidePadding: root.sidePadding
        }
        CastSection {
            item: root.page && root.page.hasPeople ? root.page.shownItem : undefined
            page: root.page
        }
        SeasonsSection {
            page: root.page
            width: parent.width
            seriesId: root.page && root.page.seriesContext ? root.page.ownerId : ""
            unplayedCount: root.page ? root.page.unplayedCount : -1
            initialSeasonNumber: root.page ? root.page.seasonNumber : -1
            currentEpisodeId: root.page ? root.page.shownEpisodeId : ""
            onEpisodeTapped: (episodeId) => root.page.tapEpisode(episodeId)
            onEpisodesPageRequested: (seriesId, seasonNumber) =>
                root.page.openEpisodes(seriesId, seasonNumber)
        }
        DetailSimilarSection {
            width: content.width
            page: root.page
            sidePadding: root.sidePadding
        }
        BottomMediaInfoSection {
            width: parent.width
            item: root.page ? root.page.shownItem : undefined
            page: root.page
        }
        Item {
            width: 1
            height: 32
        }
    }
}

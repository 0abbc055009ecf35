import QtQuick
import Zirv.Ui
import Zirv.Detail

// The information panel of the desktop layout: title (logo, or the name; in
// episode view the series name over the episode line), taglines, the meta
// row, the action row, the version and subtitle selectors, the
// continue-watching line, the overview and the chapter chips.
Column {
    id: root
    objectName: "detailInfoPanel"

    property DetailPageViewModel page
    readonly property bool hasTaglines: page && page.taglines.length > 0

    // 1. Title.
    DetailLogoTitle {
        objectName: "detailLogoTitle"
        visible: root.page && root.page.showsLogo
        width: Math.min(root.width, 500)
        item: root.page && root.page.showsLogo ? root.page.shownItem : undefined
        desktop: true
    }
    Text {
        objectName: "detailTitleText"
        visible: root.page && !root.page.showsLogo
        width: root.width
        text: root.page ? root.page.titleText : ""
        color: DetailStyle.titleText
        font.pixelSize: 36
        font.bold: true
        wrapMode: Text.Wrap
        maximumLineCount: 2
        elide: Text.ElideRight
    }
    Item {
        visible: episodeLine.visible
        width: 1
        height: 6
    }
    Text {
        id: episodeLine
        objectName: "detailEpisodeLine"
        visible: root.page && root.page.episodeLine !== ""
        width: root.width
        text: root.page ? root.page.episodeLine : ""
        color: DetailStyle.softText
        font.pixelSize: 20
        font.weight: Font.Medium
        elide: Text.ElideRight
        maximumLineCount: 1
    }
    // 2. and 3. Taglines.
    Item {
        visible: root.hasTaglines
        width: 1
        height: 16
    }
    DetailTaglineText {
        objectName: "detailTagline"
        width: root.width
        taglines: root.page ? root.page.taglines : []
        fontSize: 15
    }
    Item {
        width: 1
        height: root.hasTaglines ? 16 : 20
    }
    // 4. The meta row.
    DetailEpisodeMetaInfoRow {
        objectName: "detailEpisodeMeta"
        item: root.page && root.page.runtimeOnlyMeta ? root.page.shownItem : undefined
        desktop: true
    }
    DetailMetaInfoRow {
        objectName: "detailMeta"
        width: root.width
        item: root.page && !root.page.runtimeOnlyMeta ? root.page.shownItem : undefined
        desktop: true
    }
    // 5. and 6.
    Item {
        width: 1
        height: 24
    }
    DetailActionRow {
        page: root.page
    }
    // 7. The version selector, or the server row.
    Item {
        visible: versions.visible || server.visible
        width: 1
        height: 12
    }
    MediaSourceSelector {
        id: versions
        objectName: "detailVersionSelector"
        visible: root.page && root.page.showVersionSelector
        mediaSources: root.page ? root.page.mediaSources : undefined
        selectedSource: root.page ? root.page.selectedSource : undefined
        selectedId: root.page ? root.page.selectedMediaSourceId : ""
        onSelected: (id) => root.page.chooseMediaSource(id)
    }
    DetailServerRow {
        id: server
        visible: root.page && root.page.showServerRow
        serverName: root.page ? root.page.serverName : ""
    }
    // 8. The subtitle selector.
    Item {
        visible: subtitles.visible
        width: 1
        height: 8
    }
    SubtitleSelector {
        id: subtitles
        objectName: "detailSubtitleSelector"
        visible: root.page && root.page.showSubtitleSelector
        streams: root.page ? root.page.subtitleStreams : undefined
        selectedIndex: root.page ? root.page.selectedSubtitleIndex : -1
        onSelected: (index) => root.page.chooseSubtitle(index)
    }
    // 9.
    ContinueWatchingInfo {
        // The page's continueWatching: {} draws nothing.
        readonly property var line: root.page ? root.page.continueWatching : ({})
        objectName: "detailContinueWatching"
        visible: line.title !== undefined
        width: root.width
        title: line.title !== undefined ? line.title : ""
        progress: line.title !== undefined ? line.percentage : 0
        remainingText: line.title !== undefined ? line.remaining : ""
    }
    // 10. to 12.
    Item {
        width: 1
        height: 24
    }
    DetailOverviewSection {
        objectName: "detailOverview"
        visible: root.page && root.page.overview !== ""
        width: root.width
        desktop: true
        overview: root.page ? root.page.overview : ""
        isOverviewExpanded: root.page ? root.page.isOverviewExpanded : false
        onToggleOverview: root.page.toggleOverview()
    }
    Item {
        width: 1
        height: 24
    }
    // 13. The chapters.
    DetailChaptersBlock {
        visible: root.page && root.page.hasChapters
        width: root.width
        chips: root.page ? root.page.chapterChips : []
        onChapterTapped: (ticks) => root.page.tapChapter(ticks)
    }
}

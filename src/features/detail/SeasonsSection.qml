import QtQuick
import QtQuick.Window
import Zirv.Ui
import Zirv.Detail

// The seasons of a series and the chosen season's episodes: the title row
// with the episode search box and the unplayed badge, the season chips (two
// seasons or more) and one horizontal row of episode cards, filtered by the
// search text. The data and the rules are SeasonEpisodes'; a tap on a card
// is the page's (`episodeTapped`), the played and favourite toggles are the
// page's episode toggles, a tap on the title asks for the episodes page.
Column {
    id: root
    objectName: "SeasonsSection"

    property string seriesId
    property int unplayedCount: -1
    property int initialSeasonNumber: -1
    property string currentEpisodeId
    // The detail page's view model: the cards' played and favourite toggles
    // are its episode toggles.
    property var page
    signal episodeTapped(string episodeId)
    // The title was tapped: the full episodes page of the series, opening
    // on the chosen season (-1: none).
    signal episodesPageRequested(string seriesId, int seasonNumber)

    readonly property bool phone: ResponsiveUtils.isMobile(Window.width > 0 ? Window.width : 1280)
    readonly property real scaleFactor: phone ? 1 : ResponsiveUtils.desktopScaleFactor(
                                                    Window.width > 0 ? Window.width : 1280)
    readonly property real tvFactor: ResponsiveUtils.tvScale
    readonly property real cardWidth: phone ? 180 : 240 * scaleFactor
    readonly property real sidePadding: phone ? 16 : 48
    readonly property real rowHeight: (phone ? cardWidth * 9 / 16 + 86
                                             : cardWidth * 9 / 16 + 92 * scaleFactor)
                                      * (ResponsiveUtils.tvMode ? 1.2 : 1)
    readonly property real itemExtent: cardWidth + 12 * tvFactor
    readonly property alias seasonData: episodes
    readonly property alias row: strip

    width: parent ? parent.width : 0
    visible: seriesId !== "" && (episodes.seasonsLoading || episodes.seasonsError !== ""
                                 || episodes.seasonNames.length > 0)
    spacing: 0

    SeasonEpisodes {
        id: episodes
        seriesId: root.seriesId
        initialSeasonNumber: root.initialSeasonNumber
        currentEpisodeId: root.currentEpisodeId
        query: searchBox.text
    }
    CircularSpinner {
        anchors.horizontalCenter: parent.horizontalCenter
        visible: episodes.seasonsLoading
        size: 24
        color: Theme.accentColor
    }
    Text {
        anchors.horizontalCenter: parent.horizontalCenter
        visible: episodes.seasonsError !== ""
        text: qsTrId("commonError") + ": " + episodes.seasonsError
        color: Theme.current.error
    }

    Item { width: 1; height: 16; visible: episodes.seasonNames.length > 0 }
    // The title row: "Episodes ›", the search box and the unplayed badge.
    Item {
        visible: episodes.seasonNames.length > 0
        x: root.sidePadding
        width: root.width - 2 * root.sidePadding
        height: Math.max(titleText.implicitHeight, 36)
        Row {
            id: titleRow
            anchors.verticalCenter: parent.verticalCenter
            spacing: 0
            HoverHandler { cursorShape: Qt.PointingHandCursor }
            TapHandler {
                onTapped: root.episodesPageRequested(root.seriesId, episodes.selectedSeasonNumber)
            }
            Text {
                id: titleText
                objectName: "seasonsTitle"
                text: qsTrId("detailEpisodes")
                color: MediaPalette.white
                font.pixelSize: Math.round(18 * Theme.textScale)
                font.weight: Font.DemiBold
            }
            AppIcon {
                anchors.verticalCenter: parent.verticalCenter
                name: "chevronRight"
                size: 20
                color: MediaPalette.white
            }
        }
        Row {
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            spacing: 12
            EpisodeSearchBox {
                id: searchBox
                hint: qsTrId("detailSearchEpisodes")
                // What the title and the badge leave of the row.
                maxWidth: titleRow.parent.width - titleRow.width - 16
                          - (badge.visible ? badge.width + 12 : 0)
            }
            Rectangle {
                id: badge
                objectName: "unplayedBadge"
                visible: root.unplayedCount > 0
                anchors.verticalCenter: parent.verticalCenter
                width: badgeText.implicitWidth + 16
                height: badgeText.implicitHeight + 8
                radius: 12
                color: EpisodePalette.unplayedBlue
                Text {
                    id: badgeText
                    anchors.centerIn: parent
                    text: L10n.fill(qsTrId("detailUnplayed"), [root.unplayedCount])
                    color: MediaPalette.white
                    font.pixelSize: Math.round(12 * Theme.textScale)
                }
            }
        }
    }
    Item { width: 1; height: 12; visible: episodes.seasonNames.length > 0 }
    SeasonSelector {
        width: root.width
        visible: episodes.seasonNames.length > 1
        seasons: episodes.seasonNames
        selectedIndex: episodes.selectedIndex
        onSelected: (index) => episodes.selectedIndex = index
    }
    Item { width: 1; height: 12; visible: episodes.seasonNames.length > 1 }

    // The chosen season's episodes.
    Text {
        x: root.sidePadding
        visible: episodes.seasonNames.length > 0 && searchBox.text !== ""
                 && episodes.seasonHasEpisodes
        text: L10n.fill(qsTrId("detailFoundEpisodes"), [episodes.episodeCount])
        color: DarkContentScope.contentTextSecondary
        bottomPadding: 8
    }
    HorizontalListShimmer {
        visible: episodes.episodesLoading && episodes.seasonNames.length > 0
        width: root.width
        height: root.rowHeight
    }
    Text {
        x: root.sidePadding
        visible: episodes.episodesError !== ""
        text: L10n.fill(qsTrId("detailEpisodesLoadError"), [episodes.episodesError])
        color: Theme.current.error
    }
    Text {
        x: root.sidePadding
        visible: episodes.seasonNames.length > 0 && !episodes.episodesLoading
                 && episodes.episodesError === "" && !episodes.seasonHasEpisodes
        text: qsTrId("detailNoEpisodes")
        color: DarkContentScope.contentTextSecondary
    }
    Text {
        x: root.sidePadding
        visible: episodes.seasonHasEpisodes && episodes.episodeCount === 0
        topPadding: 24
        bottomPadding: 24
        text: qsTrId("detailNoMatchingEpisodes")
        color: DarkContentScope.contentTextSecondary
    }
    EpisodeScrollableSection {
        id: strip
        objectName: "episodeStrip"
        visible: episodes.episodeCount > 0
        width: root.width
        rowHeight: root.rowHeight
        itemCount: episodes.episodeCount
        itemExtent: root.itemExtent
        scrollStep: root.cardWidth + 16
        arrowCenterY: root.cardWidth * 9 / 32
        model: episodes.episodes
        delegate: EpisodeCard {
            required property var modelData
            episode: modelData
            cardWidth: root.cardWidth
            width: root.itemExtent
            height: strip.height
            layout: "portrait"
            showOverview: true
            enableContextMenu: true
            tapAction: function() { root.episodeTapped(facts.episodeId) }
            toggleFavoriteAction: function() {
                if (root.page)
                    root.page.toggleEpisodeFavorite(modelData)
            }
            togglePlayedAction: function() {
                if (root.page)
                    root.page.toggleEpisodePlayed(modelData)
            }
            changedAction: function() { episodes.reloadEpisodes() }
        }
        onMoved: {
            if (episodes.rowOpen)
                episodes.keepRowOffset(strip.offset)
            root.reportVisible()
        }
    }
    // The row's cards in view go to the prefetcher (the C++ side hands them
    // over at most once a frame). The page's own scrolling moves the row in
    // and out of the window, so that is looked at every quarter second too.
    function reportVisible() {
        let viewport = 0
        if (strip.visible && root.visible && strip.Window.window) {
            const top = strip.mapToItem(null, 0, 0).y
            if (top < strip.Window.height && top + strip.height > 0)
                viewport = strip.width
        }
        episodes.rowMoved(strip.offset, viewport, strip.sidePadding, root.itemExtent,
                          root.cardWidth)
    }
    Timer {
        interval: 250
        repeat: true
        running: root.visible && strip.visible
        onTriggered: root.reportVisible()
    }
    Connections {
        target: episodes
        function onChanged() { Qt.callLater(root.startRow) }
    }
    // A row opens once per season choice: at its earlier position when it was
    // shown before, else at the likely (or the current) episode.
    function startRow() {
        if (strip.itemCount <= 0 || strip.list.count <= 0 || episodes.rowOpen)
            return
        strip.moveTo(episodes.openRow(root.cardWidth, root.tvFactor, strip.sidePadding))
        root.reportVisible()
    }
    Item { width: 1; height: 24; visible: episodes.seasonNames.length > 0 }

    // Scrolls the page so that this section starts near its top (the tour's
    // screens of the section); false when no scrolling view holds it.
    function revealInView() {
        let view = root.parent
        while (view && (view.contentY === undefined || view.contentItem === undefined))
            view = view.parent
        if (!view)
            return false
        const top = root.mapToItem(view.contentItem, 0, 0).y
                    - (view.headerInset !== undefined ? view.headerInset : 0)
        view.contentY = Math.max(view.originY, Math.min(top - 24, view.originY + view.contentHeight
                                                        - view.height))
        return true
    }
}

import QtQuick
import QtQuick.Window
import Zirv.Ui
import Zirv.Detail

// The seasons of a series and the chosen season's episodes: the title row
// with the episode search box and the unplayed badge, the season chips (two
// seasons or more) and one horizontal row of episode cards, filtered by the
// search text. The data and the rules are SeasonEpisodes'; a tap on a card
// is the page's (`episodeTapped`), the hover toggles send the opposite mark
// and reload the list.
Column {
    id: root
    objectName: "SeasonsSection"

    property string seriesId
    property int unplayedCount: -1
    property int initialSeasonNumber: -1
    property string currentEpisodeId
    signal episodeTapped(string episodeId)

    readonly property bool phone: ResponsiveUtils.isMobile(Window.width > 0 ? Window.width : 1280)
    readonly property real scaleFactor: phone ? 1 : ResponsiveUtils.desktopScaleFactor(
                                                    Window.width > 0 ? Window.width : 1280)
    readonly property real tvFactor: ResponsiveUtils.tvScale
    readonly property real cardWidth: phone ? 180 : 240 * scaleFactor
    readonly property real sidePadding: phone ? 16 : 48
    readonly property real rowHeight: (phone ? cardWidth * 9 / 16 + 86
                                             : cardWidth * 9 / 16 + 92 * scaleFactor)
                                      * (ResponsiveUtils.tvMode ? 1.2 : 1)
    readonly property alias seasonData: episodes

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
    MediaMarkToggle {
        id: markToggle
        localeName: L10n.localeName
        changedAction: function() { episodes.reloadEpisodes() }
    }
    function toggleMark(kind, episodeId, mark) {
        markToggle.kind = kind
        markToggle.itemId = episodeId
        markToggle.mark = mark
        markToggle.button = root
        markToggle.toggle()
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
            anchors.verticalCenter: parent.verticalCenter
            spacing: 0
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
            }
            Rectangle {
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
        onSelected: (index) => {
            strip.didInitialScroll = false
            episodes.selectedIndex = index
        }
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
    ListView {
        id: strip
        objectName: "episodeStrip"
        visible: episodes.episodeCount > 0
        width: root.width
        height: root.rowHeight
        orientation: ListView.Horizontal
        leftMargin: root.sidePadding
        rightMargin: root.sidePadding
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        model: episodes.episodes
        property bool didInitialScroll: false
        delegate: EpisodeCard {
            required property var modelData
            episode: modelData
            cardWidth: root.cardWidth
            width: root.cardWidth + 12 * root.tvFactor
            height: strip.height
            layout: "portrait"
            showOverview: true
            enableContextMenu: true
            tapAction: function() { root.episodeTapped(facts.episodeId) }
            toggleFavoriteAction: function() {
                root.toggleMark("favorite", facts.episodeId, facts.isFavorite)
            }
            togglePlayedAction: function() {
                root.toggleMark("played", facts.episodeId, facts.isPlayed)
            }
            changedAction: function() { episodes.reloadEpisodes() }
        }
        onCountChanged: Qt.callLater(root.startRow)
        onContentXChanged: root.checkStrip()
    }
    StripScrollState {
        id: stripState
    }
    function checkStrip() {
        stripState.check(strip.visible, strip.width > 0, strip.contentX + strip.leftMargin,
                         Math.max(0, strip.contentWidth + strip.leftMargin + strip.rightMargin
                                  - strip.width))
    }
    // The row starts at the likely (or the current) episode once per season choice.
    function startRow() {
        const target = episodes.scrollTarget
        if (!strip.didInitialScroll && target > 0 && strip.count > target) {
            strip.didInitialScroll = true
            strip.contentX = -strip.leftMargin + Math.min(
                target * (12 * root.tvFactor + root.cardWidth) - root.sidePadding,
                Math.max(0, strip.contentWidth + strip.leftMargin + strip.rightMargin - strip.width))
        }
        root.checkStrip()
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
        view.contentY = Math.max(view.originY, Math.min(top - 24, view.originY + view.contentHeight
                                                        - view.height))
        return true
    }
}

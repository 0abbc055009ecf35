import QtQuick
import QtQuick.Window
import Zirv.Ui
import Zirv.Detail

// The episodes of one season of a series, top to bottom: the season header
// (collapsed while the list is scrolled down), the season chips (two
// seasons or more) and landscape episode cards with their toggles. The list
// scrolls once per season choice so that the likely next episode sits at a
// quarter of its height; a tap opens the episode's detail page
// (`detailRequested`). The data and the rules are EpisodesPageViewModel's.
Item {
    id: root
    objectName: "episodesPage"

    property string seriesId
    property int initialSeasonNumber: -1
    signal detailRequested(string itemId, var item)

    readonly property bool phone: ResponsiveUtils.isMobile(Window.width > 0 ? Window.width : 1280)
    readonly property real scaleFactor: phone ? 1 : ResponsiveUtils.desktopScaleFactor(
                                                    Window.width > 0 ? Window.width : 1280)
    readonly property real thumbnailWidth: phone ? 120 : 240 * scaleFactor
    readonly property real sidePadding: phone ? 16 : 48
    readonly property real endPadding: phone ? 16 : 24
    readonly property var seasons: pageModel.seasonData
    property bool didScrollToTarget: false
    property bool headerCollapsed: false
    // The episode list is scrolled away from its start, for the frame's
    // header, which takes the page colour then.
    readonly property bool scrolled: list.visible && list.contentY - list.originY + list.topMargin > 0.5

    EpisodesPageViewModel {
        id: pageModel
        seriesId: root.seriesId
        initialSeasonNumber: root.initialSeasonNumber
        query: searchBox.text
    }

    CircularSpinner {
        anchors.centerIn: parent
        visible: root.seasons.seasonsLoading
        size: 32
        color: Theme.accentColor
    }
    Text {
        objectName: "episodesPageSeasonsError"
        anchors.centerIn: parent
        visible: root.seasons.seasonsError !== ""
        text: qsTrId("commonError") + ": " + root.seasons.seasonsError
        color: Theme.current.error
    }
    Column {
        objectName: "episodesPageEmpty"
        anchors.centerIn: parent
        visible: !root.seasons.seasonsLoading && root.seasons.seasonsError === ""
                 && root.seasons.seasonNames.length === 0
        spacing: 16
        AppIcon {
            anchors.horizontalCenter: parent.horizontalCenter
            name: "tv"
            size: 64
            color: DarkContentScope.contentTextSecondary
        }
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: qsTrId("detailNoEpisodes")
            color: DarkContentScope.contentTextSecondary
            font.pixelSize: 16
        }
    }

    EpisodeSearchBox {
        id: searchBox
        objectName: "episodesPageSearch"
        hint: qsTrId("detailSearchEpisodes")
        themedColors: true
    }

    Item {
        id: body
        anchors.fill: parent
        visible: root.seasons.seasonNames.length > 0

        SeasonHeader {
            id: header
            width: parent.width
            height: implicitHeight
            clip: true
            seasonId: pageModel.seasonId
            seasonName: pageModel.seasonName
            seriesName: pageModel.seriesName
            yearText: pageModel.yearText
            chips: pageModel.headerChips
            overview: pageModel.overview
            posterUrl: pageModel.hasPoster
                       ? pageModel.posterUrl(Math.ceil(Screen.devicePixelRatio * header.fullPosterWidth)) : ""
            isAdmin: pageModel.isAdmin
            collapsed: root.headerCollapsed
            changedAction: function() { pageModel.reloadSeasons() }
            searchBox: searchBox
            Behavior on height {
                NumberAnimation { duration: 380; easing.type: Easing.InOutCubic }
            }
        }
        SeasonSelector {
            id: selector
            y: header.y + header.height + 12
            width: parent.width
            visible: root.seasons.seasonNames.length > 1
            seasons: root.seasons.seasonNames
            selectedIndex: root.seasons.selectedIndex
            themedColors: true
            onSelected: (index) => {
                root.didScrollToTarget = false
                root.seasons.selectedIndex = index
                Qt.callLater(root.scrollToTarget)
            }
        }
        Item {
            id: listArea
            y: (selector.visible ? selector.y + selector.height : header.y + header.height) + 8
            width: parent.width
            height: Math.max(0, parent.height - y)

            CircularSpinner {
                anchors.centerIn: parent
                visible: root.seasons.episodesLoading
                size: 32
                color: Theme.accentColor
            }
            Text {
                anchors.centerIn: parent
                visible: root.seasons.episodesError !== ""
                text: qsTrId("commonError") + ": " + root.seasons.episodesError
                color: Theme.current.error
            }
            Text {
                objectName: "episodesPageNoEpisodes"
                anchors.centerIn: parent
                visible: !root.seasons.episodesLoading && root.seasons.episodesError === ""
                         && root.seasons.episodeCount === 0
                text: searchBox.text !== "" ? qsTrId("detailNoMatchingEpisodes")
                                            : qsTrId("detailNoEpisodes")
                color: DarkContentScope.contentTextSecondary
            }
            ListView {
                id: list
                objectName: "episodesPageList"
                anchors.fill: parent
                visible: root.seasons.episodeCount > 0
                clip: true
                topMargin: root.endPadding
                bottomMargin: root.endPadding
                spacing: 16
                boundsBehavior: Flickable.StopAtBounds
                model: root.seasons.episodes
                delegate: Item {
                    id: slot
                    required property var modelData
                    required property int index
                    readonly property bool seen: y + height > list.contentY
                                                 && y < list.contentY + list.height
                    x: root.sidePadding
                    width: list.width - 2 * root.sidePadding
                    height: card.implicitHeight > 0 ? card.implicitHeight : card.height
                    onSeenChanged: if (seen) pageModel.prefetch(card.facts.episodeId)
                    Component.onCompleted: if (seen) pageModel.prefetch(card.facts.episodeId)
                    EpisodeCard {
                        id: card
                        objectName: "episodesPageEpisode_" + slot.index
                        width: parent.width
                        episode: slot.modelData
                        cardWidth: root.thumbnailWidth
                        layout: "landscape"
                        showOverview: !root.phone
                        enableContextMenu: true
                        themedText: true
                        tapAction: function() {
                            root.detailRequested(card.facts.episodeId,
                                                 pageModel.episodeItem(slot.modelData))
                        }
                        toggleFavoriteAction: function() { pageModel.toggleFavorite(slot.modelData) }
                        togglePlayedAction: function() { pageModel.togglePlayed(slot.modelData) }
                        changedAction: function() { root.seasons.reloadEpisodes() }
                    }
                }
                onContentYChanged: root.checkCollapse()
                onContentHeightChanged: root.checkCollapse()
                onCountChanged: Qt.callLater(root.scrollToTarget)

                NumberAnimation {
                    id: scrollAnimation
                    target: list
                    property: "contentY"
                    duration: 300
                    easing.type: Easing.OutCubic
                }
            }
        }
    }

    Connections {
        target: root.seasons
        function onChanged() { Qt.callLater(root.scrollToTarget) }
    }

    function checkCollapse() {
        const maxExtent = Math.max(0, list.contentHeight + list.topMargin + list.bottomMargin
                                      - list.height)
        const collapsed = pageModel.headerCollapsed(root.phone, root.headerCollapsed, maxExtent,
                                                list.contentY + list.topMargin)
        if (collapsed !== root.headerCollapsed)
            root.headerCollapsed = collapsed
    }

    // Once per season choice, without a query: the target card's top at a
    // quarter of the list's height; a card not built yet is not waited for.
    function scrollToTarget() {
        const target = pageModel.pageScrollTarget(root.didScrollToTarget)
        if (target < 0 || list.count <= target)
            return
        root.didScrollToTarget = true
        const item = list.itemAtIndex(target)
        if (!item)
            return
        const top = -list.topMargin
        const bottom = Math.max(top, list.contentHeight + list.bottomMargin - list.height)
        scrollAnimation.to = Math.max(top, Math.min(bottom, item.y - 0.25 * list.height))
        scrollAnimation.restart()
    }

    // Scrolls the list to its end (the tour's collapsed screen); false
    // without episodes.
    function scrollToEnd() {
        if (list.count === 0)
            return false
        scrollAnimation.stop()
        list.positionViewAtEnd()
        return true
    }
}

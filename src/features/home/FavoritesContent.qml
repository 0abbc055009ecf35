import QtQuick
import QtQuick.Window
import Zirv.Ui
import Zirv.Home

// The favourites tab: shows, episodes, collections, movies and people, each
// row at most 50 cards; fetched on showing the tab and on a pull.
Flickable {
    id: root
    objectName: "favoritesContent"
    property bool shown: false
    // Room for a header the content is drawn under.
    property real topInset: 0
    // The rows have moved up from under the header's room (topInset).
    readonly property bool scrolledUnder: contentY - originY > 1
    signal mediaTap(var item)
    signal playTap(var item)
    signal openPage(string name, var args)

    readonly property bool phone: ResponsiveUtils.isMobile(Window.width)
    readonly property real scale: phone ? 1 : ResponsiveUtils.desktopScaleFactor(Window.width)
    clip: true
    contentWidth: width
    contentHeight: Math.max(height + 1, column.implicitHeight + column.y + 32)
    boundsBehavior: Flickable.DragOverBounds
    onDragEnded: if (contentY < -72) vm.refresh()

    FavoritesViewModel {
        id: vm
        shown: root.shown
        width: root.Window.width
        onPlayTap: (item) => root.playTap(item)
        onErrorToast: (message) => AppToast.showError(message)
    }
    Rectangle {
        parent: root
        anchors.fill: parent
        z: -1
        visible: vm.fillsBackground
        color: Theme.darkBackground
    }

    SmoothScrollController {
        id: scroller
        flickable: root
        orientation: Qt.Vertical
    }
    WheelHandler {
        orientation: Qt.Vertical
        onWheel: (event) => scroller.wheel(scroller.wheelDelta(event.angleDelta, event.pixelDelta))
    }
    FrameAnimation {
        running: scroller.gliding
        onTriggered: scroller.frame()
    }
    // The lists are asked for again at once; the mark shows only while pulled.
    PullRefreshIndicator {
        parent: root
        z: 2
        anchors.horizontalCenter: parent.horizontalCenter
        view: root
        topInset: column.y - 12
        arcColor: Theme.accentColor
        discColor: vm.pullIndicatorBackground
    }

    component FavoriteRow: ItemRowSection {
        property string group
        titleTappable: true
        // A change through a card's hover layer refreshes the tab.
        changedAction: function() { vm.refresh() }
        rowHeight: card === "episode" ? (root.phone ? 160 : 200 * root.scale)
                                      : (root.phone ? 220 : 270 * root.scale)
        arrowCenter: card === "episode" ? (root.phone ? 50 : 66 * root.scale)
                                        : (root.phone ? 82 : 112.5 * root.scale)
        scrollAmount: 450
        loadingHeight: rowHeight + 48
        onTitleTapped: root.openPage("favoritesGroup", {group: group, title: title})
        onItemTapped: (item) => card === "person" ? root.openPage("person", {item: item})
                                                  : root.mediaTap(item)
        onItemPlayed: (item) => vm.handlePlay(item)
    }

    Column {
        id: column
        y: Math.max(vm.topSpace, root.topInset + 12)
        width: root.width
        FavoriteRow {
            objectName: "favoriteSeriesRow"
            title: qsTrId("favoriteSeries"); group: "series"; card: "poster"; row: vm.series
        }
        FavoriteRow {
            objectName: "favoriteEpisodesRow"
            title: qsTrId("favoriteEpisodes"); group: "episodes"; card: "episode"; row: vm.episodes
        }
        FavoriteRow {
            objectName: "favoriteBoxSetsRow"
            title: qsTrId("favoriteCollections"); group: "boxsets"; card: "poster"; row: vm.boxSets
        }
        FavoriteRow {
            objectName: "favoriteMoviesRow"
            title: qsTrId("favoriteMovies"); group: "movies"; card: "poster"; row: vm.movies
        }
        FavoriteRow {
            objectName: "favoritePersonsRow"
            title: qsTrId("favoritePersons"); group: "persons"; card: "person"; row: vm.persons
        }
    }
}

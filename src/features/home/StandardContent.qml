import QtQuick
import QtQuick.Window
import Zirv.Ui
import Zirv.Home

// The standard home layout: the configured sections as one list whose rows
// (and with them their providers' first requests) are built only within
// 800 px of the visible area.
ListView {
    id: list
    objectName: "standardContent"
    // HomeContentViewModel: the taps go through it.
    property var content
    // Pull-to-refresh (phone windows outside TV mode).
    property bool pullToRefresh: false
    property real topInset: 0
    // The hero layout: the rows from this slot on, under the showcase (built
    // once, kept while scrolled away), and how far beyond the view rows are
    // prepared.
    property int firstSlot: 0
    property Component showcase: null
    property real showcaseGap: 24
    property real preparedBeyond: 800
    // How much of the list's top a floating header covers, and how far down
    // from the list's start only a picture lies (the showcase's backdrop):
    // `scrolledUnder` tells when rows have moved up under that header.
    property real coveredTop: 0
    property real clearTop: 0
    readonly property bool scrolledUnder: contentY - originY + coveredTop
                                          > Math.max(clearTop, coveredTop) + 1
    signal openPage(string name, var args)
    // Every movement of the scroll position.
    signal scrolled()
    onContentYChanged: {
        if (!_keepingStart)
            _atStart = contentY <= originY + 1
        scrolled()
    }

    readonly property bool phone: ResponsiveUtils.isMobile(Window.width)
    readonly property real scale: phone ? 1 : ResponsiveUtils.desktopScaleFactor(Window.width)
    clip: true
    // Rows beyond the view are prepared once the first frame is up: that
    // frame needs only the rows it shows.
    property bool _prepareBeyond: false
    cacheBuffer: _prepareBeyond ? preparedBeyond : 0
    Connections {
        target: list._prepareBeyond ? null : list.Window.window
        function onFrameSwapped() { list._prepareBeyond = true }
    }
    boundsBehavior: pullToRefresh ? Flickable.DragOverBounds : Flickable.StopAtBounds
    model: HomeSectionsModel { id: sections; firstSlot: list.firstSlot }
    header: list.showcase ? showcaseHeader : plainHeader
    Component {
        id: plainHeader
        Item { width: 1; height: 12 + list.topInset }
    }
    Component {
        id: showcaseHeader
        Column {
            width: list.width
            Loader {
                width: parent.width
                sourceComponent: list.showcase
            }
            Item { width: 1; height: list.showcaseGap }
        }
    }
    // A header that appears, goes or changes its height while the list is at
    // its start keeps it at its start (the list does not follow its header's
    // new height itself: a showcase that grows when its items arrive would
    // otherwise be cut at the top).
    property bool _atStart: true
    readonly property real _headerHeight: headerItem ? headerItem.height : 0
    property bool _keepingStart: false
    function _keepStart(atStart) {
        if (!atStart)
            return
        _keepingStart = true
        Qt.callLater(() => {
            list.positionViewAtBeginning()
            list._keepingStart = false
            list._atStart = true
        })
    }
    onTopInsetChanged: _keepStart(contentY <= originY + 1)
    on_HeaderHeightChanged: _keepStart(_atStart)
    footer: Item { width: 1; height: 32 }
    onDragEnded: if (pullToRefresh && contentY < originY - 72 && content) content.refresh()

    // Wheel steps glide.
    SmoothScrollController {
        id: scroller
        flickable: list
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
    PullRefreshIndicator {
        parent: list
        z: 2
        anchors.horizontalCenter: parent.horizontalCenter
        view: list
        active: list.pullToRefresh
        refreshing: !!list.content && list.content.refreshing
        topInset: list.topInset
    }

    delegate: Loader {
        id: slot
        required property int index
        required property string kind
        required property bool buttonForm
        required property string libraryId
        required property string libraryName
        width: ListView.view.width
        sourceComponent: kind === "myMedia" ? myMedia
                       : kind === "resume" ? resume
                       : kind === "resumeAudio" ? resumeAudio
                       : kind === "nextUp" ? nextUp
                       : kind === "latest" ? latest
                       : nothing

        Component {
            id: nothing
            Item { width: 1; height: 0 }
        }
        Component {
            id: myMedia
            MyMediaSection {
                libraries: sections.myMediaLibraries
                buttonForm: slot.buttonForm
                onTitleTapped: list.openPage("myMedia", {})
                onLibraryTapped: (library) => list.openPage("library", {library: library})
            }
        }
        Component {
            id: resume
            ItemRowSection {
                objectName: "resumeSection"
                crossFade: true
                title: qsTrId("homeContinueWatching")
                titleTappable: true
                row: AppScope.resumeItems
                card: "resume"
                rowHeight: list.phone ? 160 : 200 * list.scale
                scrollAmount: 705
                arrowCenter: list.phone ? 50 : 66 * list.scale
                loadingHeight: 248
                onTitleTapped: list.openPage("resumeHistory", {})
                onItemTapped: (item) => list.content.handleMediaTap(item)
                onItemPlayed: (item) => list.content.handlePlayTap(item)
            }
        }
        Component {
            id: resumeAudio
            ItemRowSection {
                title: qsTrId("homescreenResumeAudio")
                row: AppScope.resumeAudio
                card: "resume"
                rowHeight: list.phone ? 160 : 200 * list.scale
                scrollAmount: 705
                arrowCenter: list.phone ? 50 : 66 * list.scale
                loadingHeight: 248
                onItemTapped: (item) => list.content.handleMediaTap(item)
                onItemPlayed: (item) => list.content.handlePlayTap(item)
            }
        }
        Component {
            id: nextUp
            ItemRowSection {
                objectName: "nextUpSection"
                title: qsTrId("homescreenNextUp")
                row: AppScope.nextUp
                card: "resume"
                rowHeight: list.phone ? 160 : 200 * list.scale
                scrollAmount: 705
                arrowCenter: list.phone ? 50 : 66 * list.scale
                loadingHeight: 248
                onItemTapped: (item) => list.content.handleMediaTap(item)
                onItemPlayed: (item) => list.content.handlePlayTap(item)
            }
        }
        Component {
            id: latest
            ItemRowSection {
                objectName: "latestSection_" + slot.libraryId
                crossFade: true
                title: L10n.fill(qsTrId("homeLatest"), [slot.libraryName])
                titleTappable: true
                row: lease.row
                card: "poster"
                rowHeight: list.phone ? 220 : 270 * list.scale
                scrollAmount: 450
                arrowCenter: list.phone ? 82 : 112.5 * list.scale
                loadingHeight: 318
                onTitleTapped: list.openPage("library", {library: sections.libraryAt(slot.index)})
                onItemTapped: (item) => list.content.handleMediaTap(item)
                onItemPlayed: (item) => list.content.handlePlayTap(item)
                LatestItemsRow {
                    id: lease
                    parentId: slot.libraryId
                }
            }
        }
    }
}

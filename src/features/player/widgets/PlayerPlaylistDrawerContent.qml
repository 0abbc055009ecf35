import QtQuick
import Zirv.Ui
import Zirv.Player

// The playlist in the TV drawer: a horizontal strip of cards starting at
// the playing one, which scrolls (350 ms) when the playing one changes;
// the neighbours are handed to the prefetcher.
ListView {
    id: strip
    objectName: "playlistDrawer"

    property var presenter: null
    readonly property real s: ResponsiveUtils.tvMode ? 1.25 : 1
    readonly property var metrics: PanelStyle.playlistMetrics(ResponsiveUtils.isMobile(width),
                                                              ResponsiveUtils.desktopScaleFactor(width), s)
    readonly property int current: presenter ? presenter.playlistCurrentIndex : -1
    property int _shownIndex: -1

    orientation: ListView.Horizontal
    height: metrics.listHeight
    clip: true
    model: presenter ? presenter.playlistRows : []
    delegate: Item {
        required property var modelData
        required property int index
        width: strip.metrics.itemExtent
        height: strip.height
        PlaylistCard {
            cardWidth: strip.metrics.cardWidth
            imageHeight: strip.metrics.imageHeight
            scale_: strip.s
            episode: modelData
            onPicked: strip.presenter.choosePlaylistEpisode(index)
        }
        Component.onCompleted: strip.presenter.prefetchVisible(index)
    }

    NumberAnimation {
        id: scroll
        target: strip
        property: "contentX"
        duration: PanelStyle.playlistScrollMs()
        easing.type: Easing.OutCubic
    }

    onCurrentChanged: {
        if (current === _shownIndex || !presenter)
            return
        _shownIndex = current
        presenter.prefetchNeighbours(current)
        scroll.to = PanelStyle.playlistOffset(current, metrics.itemExtent, s)
        scroll.restart()
    }
    Component.onCompleted: {
        if (!presenter)
            return
        presenter.resetPrefetchWindow()
        _shownIndex = current
        contentX = PanelStyle.playlistOffset(current, metrics.itemExtent, s)
        presenter.prefetchNeighbours(current)
    }
}

import QtQuick
import QtQuick.Window
import Zirv.Ui
import Zirv.Detail

// The detail page on wide screens: the backdrop fills the window and stays
// still behind one vertical scroll view holding the poster panel beside the
// information panel, then the cast, seasons, similar-items and
// media-information sections. It keeps no state: `page` (the page's view
// model) gives the inputs and takes the actions. In TV mode everything under
// the header is one focus group, entered at the play button.
Item {
    id: root
    objectName: "detailDesktopLayout"

    property DetailPageViewModel page
    property real topInset: 0
    // The height of the title bar and header floating over the top of the
    // view: a section scrolled into view keeps clear of it.
    property real headerInset: 0
    readonly property alias scrollView: scroll

    // _FullPageBackground: the plain fill, the picture when it loads, the
    // gradient and the uniform layer over it.
    Item {
        id: background
        objectName: "fullPageBackground"
        anchors.fill: parent

        Rectangle {
            objectName: "backgroundFill"
            anchors.fill: parent
            color: DetailStyle.pageBackground
        }
        AppNetworkImage {
            objectName: "backgroundPicture"
            anchors.fill: parent
            imageUrl: root.page ? root.page.backdropUrl : ""
            fit: Image.PreserveAspectCrop
            memCacheWidth: Math.ceil(root.width * Screen.devicePixelRatio)
            placeholder: null
            errorWidget: null
        }
        Rectangle {
            objectName: "backgroundGradient"
            anchors.fill: parent
            gradient: Gradient {
                id: veil
                orientation: Gradient.Vertical
            }
            Component.onCompleted: {
                const stops = DetailStyle.gradientStops("desktop")
                const made = []
                for (const s of stops)
                    made.push(stopComponent.createObject(veil, {position: s.position, color: s.color}))
                veil.stops = made
            }
        }
        Rectangle {
            anchors.fill: parent
            color: DetailStyle.pageBackground
            opacity: 0.3
        }
    }
    Component {
        id: stopComponent
        GradientStop {}
    }

    SmoothScrollView {
        id: scroll
        objectName: "detailScroll"
        readonly property real headerInset: root.headerInset
        anchors.fill: parent

        Column {
            id: content
            // 1. Room for the header.
            Item {
                width: 1
                height: root.topInset + 88
            }
            // 2. to 6. in one focus group: the header's Down lands on its
            // first control (the play button, focus order 1).
            TvFocusGroup {
                objectName: "detailFocusGroup"
                width: content.width
                height: sections.implicitHeight

                Column {
                    id: sections
                    width: parent.width
                    // 2. The poster and information panels.
                    Item {
                        id: panels
                        width: content.width
                        height: panelRow.implicitHeight + 48

                        Row {
                            id: panelRow
                            objectName: "detailPanelRow"
                            x: 48
                            y: 24
                            width: panels.width - 96
                            spacing: 0

                            DetailPosterBox {
                                id: poster
                                objectName: "detailPosterPanel"
                                visible: root.page && root.page.showPoster
                                width: root.page ? root.page.posterWidth : 320
                                height: root.page ? root.page.posterHeight : 480
                                imageUrl: root.page ? root.page.posterUrl : ""
                                iconKind: root.page ? root.page.fallbackIcon : "videoCollection"
                                iconSize: 80
                            }
                            Item {
                                objectName: "detailPosterGap"
                                visible: poster.visible
                                width: 48
                                height: 1
                            }
                            DetailDesktopInfoPanel {
                                id: info
                                page: root.page
                                width: panelRow.width - (poster.visible ? poster.width + 48 : 0)
                            }
                        }
                    }
                    // 3. to 6. The cast, seasons, similar items and media information.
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
                        sidePadding: 48
                    }
                    BottomMediaInfoSection {
                        width: parent.width
                        item: root.page ? root.page.shownItem : undefined
                        page: root.page
                    }
                }
            }
            // 7.
            Item {
                width: 1
                height: 48
            }
        }
    }
}

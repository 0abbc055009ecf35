import QtQuick
import QtQuick.Layouts
import QtQuick.Window
import Zirv.Ui

// One episode of a series: the 16:9 thumbnail (EpisodeThumbnail) with its
// progress and marks, the display title, the meta line (premiere date · run
// time), optionally the overview and, as an entry of the player's playlist,
// the favourite and played badges. `layout` is "portrait" (thumbnail above
// the text) or "landscape" (beside it). The texts and marks are
// EpisodeCardFacts'. With `enableContextMenu` a right click or the hover
// "more" button opens the item menu.
Item {
    id: root
    objectName: "episodeCard"

    // A domain::Episode.
    property var episode
    property real cardWidth: 240
    property string layout: "portrait"
    property var tapAction: null
    property var toggleFavoriteAction: null
    property var togglePlayedAction: null
    property bool showOverview: false
    property bool overviewBelow: false
    property string dateTimeLocale: L10n.localeName
    property bool playlistMode: false
    property bool isCurrent: false
    property bool enableContextMenu: false
    property var changedAction: null
    property bool themedText: false

    readonly property real tvFactor: ResponsiveUtils.tvScale
    readonly property bool phone: ResponsiveUtils.isMobile(Window.width > 0 ? Window.width : 1280)
    readonly property alias facts: facts
    readonly property bool overviewShown: !playlistMode && showOverview && facts.overview !== ""
    property bool hovered: false

    implicitWidth: layout === "portrait" ? cardWidth + 12 * tvFactor : 0
    implicitHeight: body.implicitHeight + (playlistMode ? 8 * tvFactor : 0)

    EpisodeCardFacts {
        id: facts
        episode: root.episode
        localeName: L10n.localeName
        dateLocale: root.dateTimeLocale
        playlistMode: root.playlistMode
        isCurrent: root.isCurrent
        width: root.cardWidth
        devicePixelRatio: Screen.devicePixelRatio
    }

    function _run(action) {
        if (typeof action === "function")
            action()
    }
    readonly property ItemMenuOpener menus: ItemMenuOpener {}
    function openMenu(position, triggerSize) {
        menus.openMediaMenu(root, position, triggerSize, {
            itemId: facts.episodeId, itemName: facts.displayTitle, itemType: "Episode",
            seriesId: root.episode ? facts.mediaItem.seriesId || "" : "",
            isFavorite: facts.isFavorite, item: facts.mediaItem,
            playAction: root.tapAction, favoriteChangedAction: root.changedAction })
    }

    readonly property color strongColor: themedText ? EpisodePalette.strongText(Theme.themeName)
                                                    : MediaPalette.white
    readonly property color softColor: themedText ? Theme.darkTextSecondary
                                                  : EpisodePalette.fixedOverview
    readonly property color metaColor: themedText ? Theme.darkTextSecondary
                                                  : EpisodePalette.fixedMeta
    readonly property color separatorColor: themedText ? EpisodePalette.mutedTone(Theme.themeName)
                                                       : EpisodePalette.fixedSeparator

    // The playlist entry's frame: the accent tint and the green outline for the current one.
    Rectangle {
        objectName: "episodeEntryFrame"
        visible: root.playlistMode
        anchors.fill: parent
        anchors.topMargin: 4 * root.tvFactor
        anchors.bottomMargin: 4 * root.tvFactor
        radius: root.layout === "portrait" ? 6 : 4
        color: root.isCurrent ? Qt.rgba(Theme.accentColor.r, Theme.accentColor.g,
                                        Theme.accentColor.b, 0.08) : "transparent"
        border.width: root.isCurrent ? 1 : 0
        border.color: Qt.rgba(EpisodePalette.green.r, EpisodePalette.green.g,
                              EpisodePalette.green.b, 0.6)
    }

    Component {
        id: metaLine
        Row {
            objectName: "episodeMetaLine"
            property real size: Math.round(11 * Theme.textScale)
            spacing: 0
            Text {
                objectName: "episodeDate"
                visible: text !== ""
                text: facts.dateText
                color: root.metaColor
                font.pixelSize: parent.size
                elide: Text.ElideRight
            }
            Text {
                objectName: "episodeMetaSeparator"
                visible: facts.separator
                text: " · "
                color: root.separatorColor
                font.pixelSize: parent.size
            }
            Text {
                objectName: "episodeRuntime"
                visible: text !== ""
                text: facts.runtimeText
                color: root.metaColor
                font.pixelSize: parent.size
            }
        }
    }
    Component {
        id: overviewText
        Text {
            objectName: "episodeOverview"
            text: facts.overview
            color: root.softColor
            font.pixelSize: Math.round((root.layout === "portrait" || !root.phone ? 12 : 11) * Theme.textScale)
            lineHeight: 1.4
            wrapMode: Text.WordWrap
            maximumLineCount: root.layout === "portrait" ? 2 : 3
            elide: Text.ElideRight
        }
    }

    // TV mode outside the playlist: a focus point that grows the card to 1.1
    // while focused; Return or Select runs the tap.
    TvFocusPoint {
        id: tvPoint
        objectName: "episodeCardFocus"
        anchors.fill: parent
        visible: tvMode && !root.playlistMode
        onActivated: root._run(root.tapAction)
    }

    Item {
        id: body
        y: root.playlistMode ? 4 * root.tvFactor : 0
        scale: tvPoint.visible && tvPoint.focused ? 1.1 : 1
        Behavior on scale {
            NumberAnimation { duration: 300; easing.type: Easing.OutCubic }
        }
        width: parent.width
        implicitHeight: root.layout === "portrait" ? portrait.implicitHeight
                                                    : landscape.implicitHeight

        // Portrait: the thumbnail, the title, the meta line, the overview.
        Column {
            id: portrait
            visible: root.layout === "portrait"
            x: 6 * root.tvFactor
            width: root.cardWidth
            spacing: 0
            EpisodeThumbnail {
                id: portraitThumb
                width: root.cardWidth
                height: root.cardWidth * 9 / 16
                imageUrl: facts.imageUrl
                showProgress: facts.showProgress
                progressFraction: facts.progressFraction
                isPlayed: facts.isPlayed
                isFavorite: facts.isFavorite
                enableHover: facts.hoverLayer
                tapAction: root.tapAction
                toggleFavoriteAction: root.playlistMode ? null : root.toggleFavoriteAction
                togglePlayedAction: root.playlistMode ? null : root.togglePlayedAction
            }
            Item { width: 1; height: 8 }
            Text {
                objectName: "episodeTitle"
                width: parent.width
                text: facts.displayTitle
                color: root.strongColor
                font.pixelSize: Math.round(14 * Theme.textScale)
                font.weight: Font.Medium
                elide: Text.ElideRight
                maximumLineCount: 1
            }
            Item { width: 1; height: 4 * root.tvFactor }
            Loader {
                x: root.playlistMode ? 4 * root.tvFactor : 0
                sourceComponent: metaLine
            }
            Item { width: 1; height: 4; visible: root.overviewShown }
            Loader {
                width: parent.width
                active: root.overviewShown
                sourceComponent: overviewText
            }
        }

        // Landscape: the thumbnail beside the text column.
        Column {
            id: landscape
            visible: root.layout === "landscape"
            x: root.playlistMode ? 10 * root.tvFactor : 0
            y: root.playlistMode ? 10 * root.tvFactor : 6 * root.tvFactor
            width: parent.width - 2 * x
            spacing: 8
            Row {
                id: landscapeRow
                spacing: 12 * root.tvFactor
                width: parent.width
                EpisodeThumbnail {
                    id: landscapeThumb
                    anchors.verticalCenter: root.playlistMode ? undefined : parent.verticalCenter
                    width: root.cardWidth
                    height: root.cardWidth * 9 / 16
                    imageUrl: facts.imageUrl
                    showProgress: facts.showProgress
                    progressFraction: facts.progressFraction
                    isPlayed: facts.isPlayed
                    isFavorite: facts.isFavorite
                    enableHover: facts.hoverLayer
                    tapAction: root.tapAction
                    toggleFavoriteAction: root.playlistMode ? null : root.toggleFavoriteAction
                    togglePlayedAction: root.playlistMode ? null : root.togglePlayedAction
                }
                Column {
                    width: landscapeRow.width - root.cardWidth - landscapeRow.spacing
                    anchors.verticalCenter: root.playlistMode ? undefined : parent.verticalCenter
                    spacing: 4 * root.tvFactor
                    Text {
                        objectName: "episodeTitle"
                        width: parent.width
                        text: facts.displayTitle
                        color: root.playlistMode && root.isCurrent ? EpisodePalette.green
                                                                   : root.strongColor
                        font.pixelSize: Math.round((root.playlistMode ? 14 : (root.phone ? 14 : 15)) * Theme.textScale)
                        font.weight: root.playlistMode && root.isCurrent ? Font.DemiBold
                                                                         : Font.Medium
                        wrapMode: Text.WordWrap
                        maximumLineCount: root.playlistMode ? 1 : 2
                        elide: Text.ElideRight
                    }
                    Loader {
                        sourceComponent: metaLine
                        onLoaded: item.size = Math.round((root.playlistMode || root.phone ? 11 : 12) * Theme.textScale)
                    }
                    Loader {
                        width: parent.width
                        active: root.overviewShown && !root.overviewBelow
                        visible: active
                        sourceComponent: overviewText
                    }
                    // The playlist's badge line.
                    Row {
                        objectName: "episodeBadges"
                        visible: facts.badgeLine
                        spacing: 4 * root.tvFactor
                        AppIcon {
                            visible: facts.favoriteBadge
                            name: "favorite"
                            size: 12 * root.tvFactor
                            color: EpisodePalette.badgeRed
                        }
                        Text {
                            objectName: "episodeFavoritedBadge"
                            visible: facts.favoriteBadge
                            text: qsTrId("playerPlaylistFavorited")
                            color: EpisodePalette.badgeRed
                            font.pixelSize: Math.round(11 * Theme.textScale)
                        }
                        Item { visible: facts.badgeGap; width: 8 * root.tvFactor; height: 1 }
                        AppIcon {
                            visible: facts.playedBadge
                            name: "checkCircle"
                            size: 12
                            color: EpisodePalette.green
                        }
                        Text {
                            objectName: "episodePlayedBadge"
                            visible: facts.playedBadge
                            text: qsTrId("playerPlaylistPlayed")
                            color: EpisodePalette.green
                            font.pixelSize: Math.round(11 * Theme.textScale)
                        }
                    }
                }
            }
            Loader {
                width: parent.width
                active: root.overviewShown && root.overviewBelow
                visible: active
                sourceComponent: overviewText
            }
        }
    }

    HoverHandler {
        enabled: root.enableContextMenu && !root.playlistMode
        onHoveredChanged: root.hovered = hovered
    }
    // The tap target; right click and the "more" button open the item menu.
    MouseArea {
        anchors.fill: parent
        z: -1
        cursorShape: Qt.PointingHandCursor
        acceptedButtons: Qt.LeftButton | Qt.RightButton
        onClicked: (mouse) => {
            if (mouse.button === Qt.RightButton) {
                if (root.enableContextMenu && !root.playlistMode)
                    root.openMenu(mapToItem(null, mouse.x, mouse.y), null)
            } else {
                root._run(root.tapAction)
            }
        }
    }
    Rectangle {
        id: moreButton
        objectName: "episodeMoreButton"
        visible: root.enableContextMenu && !root.playlistMode && root.hovered
                 && !ResponsiveUtils.tvMode
        x: (root.layout === "portrait" ? 6 * root.tvFactor + root.cardWidth : root.width)
           - 12 - width
        y: 8
        width: 24
        height: 24
        radius: 12
        color: EpisodePalette.hoverLayer
        AppIcon {
            anchors.centerIn: parent
            name: "moreVert"
            size: 16
            color: MediaPalette.white
        }
        MouseArea {
            anchors.fill: parent
            cursorShape: Qt.PointingHandCursor
            onClicked: root.openMenu(moreButton.mapToItem(null, 0, 0),
                                     Qt.size(moreButton.width, moreButton.height))
        }
    }
}

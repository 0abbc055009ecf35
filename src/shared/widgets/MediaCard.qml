import QtQuick
import QtQuick.Window
import Zirv.Ui

// The one card of an item, a library or a collection: a picture of a fixed
// shape (`type`) with its badges and progress line, up to two centred lines
// and the caller's extra lines under it, the item's hover layer (with
// `enableHoverActions`) or the library's (with `isLibraryCard`), and in TV
// mode a focus that grows the card to 1.1. The caller passes the picture's
// finished address; which layers show is MediaCardLayout's.
//
// `preset`: "plain" takes every field as given; "poster" shows the progress
// line exactly when a progress above 0 is given; "backdrop" is a library
// card (MediaCard.backdrop).
TvScaleFocus {
    id: root

    property string preset: "plain"
    property string imageUrl
    property string title
    property string subtitle
    property color subtitleColor: DarkContentScope.contentTextSecondary
    property list<Component> extraLines
    property var tapAction: null
    property var playAction: null
    property real cardWidth: 150
    // The height of the row the card stands in, when it has one: the card
    // narrows (never widens) so that its picture and its lines fit it.
    property real rowHeight: 0
    property string type: "poster"
    property int fit: Image.PreserveAspectCrop
    // An AppIcon name drawn in the placeholder.
    property string placeholderIcon
    // Optional numbers and flags: undefined for none.
    property var progress: undefined
    property var unplayedCount: undefined
    property bool showProgress: false
    property bool showTitle: true
    property bool showSubtitle: true
    property var communityRating: undefined
    property var isPlayed: undefined
    property bool isFavorite: false
    property bool showRating: false
    property bool showPlayedIndicator: false
    property string itemId
    property string itemType
    property string seriesId
    property var item: undefined
    property bool enableHoverActions: false
    property bool isLibraryCard: false
    property bool showPlayButton: true
    property bool showPlayedButton: true
    property var favoriteChangedAction: null
    property var playedChangedAction: null
    property var metadataChangedAction: null

    readonly property alias layout: layout
    // The card's width (the picture's): `cardWidth`, or less in a low row.
    readonly property real shownWidth: layout.shownWidth
    readonly property real pictureHeight: layout.pictureHeight

    focusScale: 1.1
    onTap: if (typeof root.tapAction === "function") root.tapAction()

    // The card's box: its width with a margin of 6 px left and right.
    Item {
        width: root.shownWidth + 12
        height: column.implicitHeight

    Column {
        id: column
        x: 6
        width: root.shownWidth

        Rectangle {
            id: pictureBox
            objectName: "mediaCardPicture"
            width: root.shownWidth
            height: layout.pictureHeight
            radius: 4
            color: MediaPalette.pictureFill
            clip: true

            Loader {
                id: layers
                anchors.fill: parent
                sourceComponent: layout.libraryLayer ? libraryLayered
                               : layout.itemLayer ? itemLayered : pictureOnly
            }
        }

        Item {
            width: root.shownWidth
            height: lines.implicitHeight
            Column {
                id: lines
                width: parent.width
                Item {
                    visible: layout.titleLine
                    width: 1
                    height: 6
                }
                Text {
                    objectName: "mediaCardTitle"
                    visible: layout.titleLine
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    text: root.title
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    font.family: Theme.font.family
                    font.pixelSize: 13 * Theme.textScale
                    font.weight: 500
                    color: Theme.current.textColor("labelLarge")
                }
                Item {
                    visible: layout.subtitleLine
                    width: 1
                    height: 2
                }
                Text {
                    objectName: "mediaCardSubtitle"
                    visible: layout.subtitleLine
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    text: root.subtitle
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    font.family: Theme.font.family
                    font.pixelSize: 11 * Theme.textScale
                    color: root.subtitleColor
                }
                Repeater {
                    model: root.extraLines
                    Column {
                        required property var modelData
                        width: lines.width
                        Item {
                            width: 1
                            height: 2
                        }
                        Loader {
                            width: parent.width
                            sourceComponent: parent.modelData
                        }
                    }
                }
            }
        }

        MediaCardLayout {
            id: layout
            preset: root.preset
            type: root.type
            width: root.cardWidth
            rowHeight: root.rowHeight
            linesHeight: lines.implicitHeight
            devicePixelRatio: Screen.devicePixelRatio
            title: root.title
            subtitle: root.subtitle
            progress: root.progress
            unplayedCount: root.unplayedCount
            showProgress: root.showProgress
            showTitle: root.showTitle
            showSubtitle: root.showSubtitle
            communityRating: root.communityRating
            isPlayed: root.isPlayed
            showRating: root.showRating
            showPlayedIndicator: root.showPlayedIndicator
            itemId: root.itemId
            itemType: root.itemType
            enableHoverActions: root.enableHoverActions
            isLibraryCard: root.isLibraryCard
            localeName: L10n.localeName
        }


        // The picture with its badges and lines (steps 2 and 3 of the card).
        Component {
            id: pictureOnly
            Item {
                Loader {
                    anchors.fill: parent
                    sourceComponent: root.imageUrl === "" ? placeholderBox : picture
                }
                Component {
                    id: picture
                    AppNetworkImage {
                        imageUrl: root.imageUrl
                        fit: root.fit
                        memCacheWidth: layout.decodeWidth
                        placeholder: placeholderBox
                        errorWidget: errorBox
                    }
                }
                Rectangle {
                    objectName: "mediaCardResumeCircle"
                    visible: layout.resumeCircle
                    anchors.centerIn: parent
                    width: 40
                    height: 40
                    radius: 20
                    color: MediaPalette.badge
                    AppIcon {
                        anchors.centerIn: parent
                        name: "play"
                        size: 24
                        color: MediaPalette.white
                    }
                }
                Rectangle {
                    objectName: "mediaCardRating"
                    visible: layout.ratingBadge
                    x: 6
                    anchors.bottom: parent.bottom
                    anchors.bottomMargin: 6
                    width: ratingRow.implicitWidth + 12
                    height: ratingRow.implicitHeight + 4
                    radius: 4
                    color: MediaPalette.badge
                    Row {
                        id: ratingRow
                        anchors.centerIn: parent
                        spacing: 2
                        AppIcon {
                            anchors.verticalCenter: parent.verticalCenter
                            name: "star"
                            size: 10
                            color: MediaPalette.ratingStar
                        }
                        Text {
                            text: layout.ratingText
                            font.family: Theme.font.family
                            font.pixelSize: 10
                            font.weight: 500
                            color: MediaPalette.white
                        }
                    }
                }
                Rectangle {
                    objectName: "mediaCardUnplayed"
                    visible: layout.unplayedBadge
                    anchors.top: parent.top
                    anchors.right: parent.right
                    anchors.margins: 6
                    width: countText.implicitWidth + 12
                    height: countText.implicitHeight + 4
                    radius: 8
                    color: Theme.accentColor
                    Text {
                        id: countText
                        anchors.centerIn: parent
                        text: root.unplayedCount !== undefined && root.unplayedCount !== null
                              ? String(root.unplayedCount) : ""
                        font.family: Theme.font.family
                        font.pixelSize: 10
                        font.weight: 700
                        color: MediaPalette.white
                    }
                }
                Rectangle {
                    objectName: "mediaCardPlayedLine"
                    visible: layout.playedLine
                    anchors.bottom: parent.bottom
                    width: parent.width
                    height: 3
                    color: Theme.accentColor
                }
                Rectangle {
                    objectName: "mediaCardProgress"
                    visible: layout.progressLine
                    anchors.bottom: parent.bottom
                    width: parent.width
                    height: 3
                    color: MediaPalette.progressTrack
                    Rectangle {
                        objectName: "mediaCardProgressFill"
                        width: parent.width * layout.progressFraction
                        height: parent.height
                        color: Theme.accentColor
                    }
                }
            }
        }

        Component {
            id: itemLayered
            CardHoverOverlay {
                objectName: "mediaCardHoverOverlay"
                itemId: root.itemId
                itemName: root.title
                itemType: layout.layerItemType
                seriesId: root.seriesId
                isFavorite: root.isFavorite
                isPlayed: root.isPlayed === true
                item: root.item
                playAction: typeof root.playAction === "function" ? root.playAction : root.tapAction
                favoriteChangedAction: root.favoriteChangedAction
                playedChangedAction: root.playedChangedAction
                metadataChangedAction: root.metadataChangedAction
                showPlayButton: root.showPlayButton
                showPlayedButton: root.showPlayedButton
                Loader {
                    anchors.fill: parent
                    sourceComponent: pictureOnly
                }
            }
        }

        Component {
            id: libraryLayered
            LibraryCardHoverOverlay {
                objectName: "mediaCardLibraryOverlay"
                itemId: root.itemId
                itemName: root.title
                // The card's own tap opens the library; the layer leaves it.
                tapEnabled: false
                tapAction: root.tapAction
                playAction: root.playAction
                Loader {
                    anchors.fill: parent
                    sourceComponent: layout.itemLayer ? itemLayered : pictureOnly
                }
            }
        }

        Component {
            id: placeholderBox
            Rectangle {
                objectName: "mediaCardPlaceholder"
                color: DarkContentScope.contentSurface
                AppIcon {
                    anchors.centerIn: parent
                    visible: root.placeholderIcon !== ""
                    name: root.placeholderIcon
                    size: layout.placeholderIconSize
                    color: MediaPalette.placeholderIcon
                }
            }
        }
        Component {
            id: errorBox
            Rectangle {
                objectName: "mediaCardError"
                color: DarkContentScope.contentSurface
                BrokenImageIcon {
                    anchors.centerIn: parent
                    width: 32
                    height: 32
                    color: MediaPalette.placeholderIcon
                }
            }
        }
    }
    }
}

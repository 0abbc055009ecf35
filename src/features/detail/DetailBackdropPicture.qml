import QtQuick
import QtQuick.Window
import Zirv.Ui
import Zirv.Detail

// The backdrop section: the backdrop (or the series backdrop) filling the
// section's width, black while it loads and without one, under a gradient;
// at its bottom the poster box and the title column (title, taglines, the
// meta row). Compact below 600 px: 35 % of the window height, else 55 %.
Item {
    id: root
    objectName: "detailBackdropPicture"

    property DetailPageViewModel page
    property bool compact: false
    readonly property bool episodeView: page && page.episodeView
    readonly property real inset: compact ? 12 : 16
    readonly property size posterSize: episodeView ? (compact ? Qt.size(160, 90) : Qt.size(200, 112))
                                                   : (compact ? Qt.size(90, 135) : Qt.size(120, 180))

    implicitHeight: (page ? page.windowHeight : 800) * (compact ? 0.35 : 0.55)

    Rectangle {
        anchors.fill: parent
        color: DetailStyle.pictureFill
    }
    AppNetworkImage {
        objectName: "backdropPicture"
        anchors.fill: parent
        imageUrl: root.page ? root.page.backdropUrl : ""
        fit: root.compact ? Image.PreserveAspectCrop : Image.PreserveAspectFit
        verticalAlignment: Image.AlignTop
        memCacheWidth: Math.ceil((root.page ? root.page.windowWidth : root.width)
                                 * Screen.devicePixelRatio)
        placeholder: null
        errorWidget: null
    }
    Rectangle {
        anchors.fill: parent
        gradient: Gradient {
            id: veil
            orientation: Gradient.Vertical
        }
        Component.onCompleted: {
            const made = []
            for (const s of DetailStyle.gradientStops("backdrop"))
                made.push(stopComponent.createObject(veil, {position: s.position, color: s.color}))
            veil.stops = made
        }
    }
    Component {
        id: stopComponent
        GradientStop {}
    }

    Row {
        id: bottomRow
        x: root.inset
        width: root.width - 2 * root.inset
        anchors.bottom: parent.bottom

        Item {
            visible: root.page && root.page.showPoster
            width: root.posterSize.width
            height: root.posterSize.height
            SoftShadow {
                anchors.fill: parent
                color: DetailStyle.shadow
                radius: 8
                blur: 20
                spread: 5
            }
            DetailPosterBox {
                objectName: "backdropPosterBox"
                anchors.fill: parent
                radius: 8
                imageUrl: root.page ? root.page.posterUrl : ""
                iconKind: root.page ? root.page.fallbackIcon : "videoCollection"
                iconSize: root.compact ? 32 : 40
            }
        }
        Item {
            visible: root.page && root.page.showPoster
            width: root.compact ? 12 : 16
            height: 1
        }
        Column {
            id: titleColumn
            anchors.bottom: parent.bottom
            width: bottomRow.width - (root.page && root.page.showPoster
                                      ? root.posterSize.width + (root.compact ? 12 : 16) : 0)
            DetailLogoTitle {
                visible: root.page && root.page.showsLogo
                width: titleColumn.width
                item: root.page && root.page.showsLogo ? root.page.shownItem : undefined
                compact: root.compact
                logoHeight: 80
            }
            Text {
                objectName: "backdropTitle"
                visible: root.page && !root.page.showsLogo
                width: titleColumn.width
                text: root.page ? root.page.titleText : ""
                color: DetailStyle.titleText
                font.pixelSize: root.compact ? 18 : 24
                font.weight: Font.Bold
                wrapMode: Text.Wrap
                maximumLineCount: root.compact ? 3 : 2
                elide: Text.ElideRight
            }
            Item {
                visible: episodeLine.visible
                width: 1
                height: 4
            }
            Text {
                id: episodeLine
                objectName: "backdropEpisodeLine"
                visible: root.page && root.page.episodeLine !== ""
                width: titleColumn.width
                text: root.page ? root.page.episodeLine : ""
                color: DetailStyle.softText
                font.pixelSize: root.compact ? 13 : 15
                font.weight: Font.Medium
                elide: Text.ElideRight
                maximumLineCount: 1
            }
            Item {
                visible: tagline.visible
                width: 1
                height: 4
            }
            DetailTaglineText {
                id: tagline
                width: titleColumn.width
                taglines: root.page ? root.page.taglines : []
                fontSize: root.compact ? 13 : 14
            }
            Item {
                width: 1
                height: root.compact ? 8 : 12
            }
            DetailEpisodeMetaInfoRow {
                item: root.page && root.page.episodeView ? root.page.shownItem : undefined
                compact: root.compact
            }
            DetailMetaInfoRow {
                width: titleColumn.width
                item: root.page && !root.page.episodeView ? root.page.shownItem : undefined
                compact: root.compact
            }
        }
    }
}

import QtQuick
import Zirv.Detail

// The facts of an item: the basic chips (year, run time, official rating),
// the community rating and the first genres, with dots between the groups
// present. `compact` for narrow windows; `desktop` for the desktop panel's
// twin. With no group it draws nothing and takes no space.
Item {
    id: root

    // A domain::MediaItem.
    property var item
    property bool compact: false
    property bool desktop: false
    readonly property alias info: meta

    visible: !meta.isEmpty
    implicitWidth: meta.isEmpty ? 0 : outer.naturalWidth
    implicitHeight: meta.isEmpty ? 0 : outer.implicitHeight

    DetailMetaInfo {
        id: meta
        item: root.item
        family: root.desktop ? "desktop" : root.compact ? "compact" : "wide"
    }

    WrapRow {
        id: outer
        objectName: "metaRow"
        width: root.width > 0 ? root.width : naturalWidth
        spacing: meta.metrics.rowSpacing
        lineSpacing: meta.metrics.rowLineSpacing

        WrapRow {
            objectName: "metaBasicGroup"
            visible: meta.chips.length > 0
            width: Math.min(naturalWidth, outer.width)
            spacing: meta.metrics.chipSpacing
            lineSpacing: meta.metrics.chipLineSpacing
            Repeater {
                model: meta.chips
                InfoChip {
                    text: modelData.text
                    outlined: modelData.outlined
                    metrics: meta.metrics
                }
            }
        }
        Rectangle {
            objectName: "metaDot"
            visible: meta.dotAfterBasic
            width: meta.metrics.dotSize
            height: width
            radius: width / 2
            color: DetailStyle.dot
        }
        Row {
            objectName: "metaRatingGroup"
            visible: meta.hasRating
            spacing: meta.metrics.starGap
            DetailIcon {
                anchors.verticalCenter: parent.verticalCenter
                kind: "star"
                color: DetailStyle.rating
                width: meta.metrics.starSize
                height: meta.metrics.starSize
            }
            Text {
                objectName: "metaRating"
                anchors.verticalCenter: parent.verticalCenter
                text: meta.ratingText
                color: DetailStyle.rating
                font.pixelSize: meta.metrics.ratingTextSize
                font.weight: Font.DemiBold
            }
        }
        Rectangle {
            objectName: "metaDot"
            visible: meta.dotBeforeGenres
            width: meta.metrics.dotSize
            height: width
            radius: width / 2
            color: DetailStyle.dot
        }
        WrapRow {
            objectName: "metaGenreGroup"
            visible: meta.genres.length > 0
            width: Math.min(naturalWidth, outer.width)
            spacing: meta.metrics.chipSpacing
            lineSpacing: meta.metrics.chipLineSpacing
            Repeater {
                model: meta.genres
                Text {
                    objectName: "metaGenre"
                    text: modelData
                    color: DetailStyle.softText
                    font.pixelSize: meta.metrics.genreTextSize
                }
            }
        }
    }
}

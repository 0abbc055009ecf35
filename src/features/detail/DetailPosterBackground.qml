import QtQuick
import QtQuick.Window
import Zirv.Ui
import Zirv.Detail

// The poster background of the phone layout: a block 0.65 of the window
// high filled with the poster's colour, the poster over its top, a gradient
// into the colour over its lower 42 %, and the title block at its bottom.
// The colour comes from PosterBackgroundState and goes to the page.
Item {
    id: root
    objectName: "detailPosterBackground"

    property DetailPageViewModel page
    readonly property real blockHeight: (page ? page.windowHeight : 800) * 0.65
    readonly property color color: colorState.backgroundColor

    implicitHeight: blockHeight

    PosterBackgroundState {
        id: colorState
        objectName: "posterBackgroundState"
        item: root.page ? root.page.shownItem : undefined
        onColorReported: (color) => root.page.reportBackdropColor(color)
    }

    Rectangle {
        objectName: "posterBackgroundFill"
        anchors.fill: parent
        color: root.color
    }
    AppNetworkImage {
        objectName: "posterBackgroundPicture"
        width: root.width
        height: root.blockHeight
        imageUrl: root.page ? root.page.posterUrl : ""
        fit: Image.PreserveAspectCrop
        verticalAlignment: Image.AlignTop
        placeholder: null
        errorWidget: null
    }
    Rectangle {
        width: root.width
        height: root.blockHeight * 0.42
        anchors.bottom: parent.bottom
        gradient: Gradient {
            orientation: Gradient.Vertical
            GradientStop { position: 0.0; color: Qt.rgba(root.color.r, root.color.g, root.color.b, 0) }
            GradientStop { position: 0.25; color: Qt.rgba(root.color.r, root.color.g, root.color.b, 0.2) }
            GradientStop { position: 0.5; color: Qt.rgba(root.color.r, root.color.g, root.color.b, 0.5) }
            GradientStop { position: 0.75; color: Qt.rgba(root.color.r, root.color.g, root.color.b, 0.8) }
            GradientStop { position: 1.0; color: root.color }
        }
    }
    Column {
        id: titleBlock
        objectName: "posterBackgroundTitleBlock"
        x: 12
        width: root.width - 24
        anchors.bottom: parent.bottom
        DetailLogoTitle {
            objectName: "posterBackgroundLogo"
            visible: root.page && root.page.showsLogo
            width: titleBlock.width
            item: root.page && root.page.showsLogo ? root.page.shownItem : undefined
            compact: true
            logoHeight: 60
        }
        Item {
            visible: root.page && root.page.showsLogo
            width: 1
            height: 12
        }
        Text {
            objectName: "posterBackgroundTitle"
            visible: root.page && !root.page.showsLogo
            width: titleBlock.width
            text: root.page ? root.page.titleText : ""
            color: DetailStyle.titleText
            font.pixelSize: 22
            font.bold: true
            wrapMode: Text.Wrap
            maximumLineCount: 3
            elide: Text.ElideRight
        }
        Item {
            visible: tagline.visible
            width: 1
            height: 4
        }
        DetailTaglineText {
            id: tagline
            objectName: "posterBackgroundTaglines"
            width: titleBlock.width
            taglines: root.page ? root.page.taglines : []
            fontSize: 13
        }
        Item {
            width: 1
            height: 8
        }
        DetailEpisodeMetaInfoRow {
            objectName: "posterBackgroundEpisodeMeta"
            width: titleBlock.width
            item: root.page && root.page.episodeView ? root.page.shownItem : undefined
            compact: true
        }
        DetailMetaInfoRow {
            objectName: "posterBackgroundMeta"
            width: titleBlock.width
            item: root.page && !root.page.episodeView ? root.page.shownItem : undefined
            compact: true
        }
    }
}

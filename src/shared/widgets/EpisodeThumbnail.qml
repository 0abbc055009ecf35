import QtQuick
import QtQuick.Window
import Zirv.Ui

// An episode's 16:9 picture: the primary image (the no-image box without a
// tag and when it fails), the progress line, the played mark, and, with
// `enableHover` outside TV mode, the hover layer with its play button and the
// played and favourite toggles that are given. Clipped to radius 6.
Item {
    id: root
    objectName: "episodeThumbnail"

    property string imageUrl
    property bool showProgress: false
    property real progressFraction: 0
    property bool isPlayed: false
    property bool isFavorite: false
    property bool enableHover: false
    property var tapAction: null
    property var toggleFavoriteAction: null
    property var togglePlayedAction: null
    property bool hovered: false
    readonly property bool tv: ResponsiveUtils.tvMode
    readonly property bool hoverLayerShown: enableHover && !tv

    function _run(action) {
        if (typeof action === "function")
            action()
    }

    Rectangle {
        id: clip
        anchors.fill: parent
        radius: 6
        color: EpisodePalette.pictureBox
        clip: true
        layer.enabled: true

        Component {
            id: noImage
            Rectangle {
                objectName: "episodeNoImage"
                color: EpisodePalette.pictureBox
                AppIcon {
                    anchors.centerIn: parent
                    name: "playCircleOutline"
                    size: 32
                    color: EpisodePalette.pictureIcon
                }
            }
        }
        Loader {
            anchors.fill: parent
            active: root.imageUrl === ""
            sourceComponent: noImage
        }
        AppNetworkImage {
            anchors.fill: parent
            visible: root.imageUrl !== ""
            imageUrl: root.imageUrl
            memCacheWidth: Math.ceil(root.width * Screen.devicePixelRatio)
            placeholder: Component { Rectangle { color: EpisodePalette.pictureBox } }
            errorWidget: noImage
        }

        // The hover layer: black at 60 %, the play button and the toggles.
        Rectangle {
            objectName: "episodeHoverLayer"
            anchors.fill: parent
            visible: root.hoverLayerShown
            color: EpisodePalette.hoverLayer
            opacity: root.hovered ? 1 : 0
            Behavior on opacity { NumberAnimation { duration: 200 } }

            Rectangle {
                anchors.centerIn: parent
                width: 44
                height: 44
                radius: 24
                color: Theme.accentColor
                AppIcon {
                    anchors.centerIn: parent
                    name: "play"
                    size: 28
                    color: MediaPalette.white
                }
                MouseArea {
                    anchors.fill: parent
                    cursorShape: Qt.PointingHandCursor
                    onClicked: root._run(root.tapAction)
                }
            }
            Row {
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                anchors.margins: 4
                spacing: 4
                Repeater {
                    model: [
                        {kind: "played", shown: typeof root.togglePlayedAction === "function"},
                        {kind: "favorite", shown: typeof root.toggleFavoriteAction === "function"}
                    ]
                    Rectangle {
                        required property var modelData
                        objectName: "episodeToggle_" + modelData.kind
                        visible: modelData.shown
                        width: 24
                        height: 24
                        radius: 12
                        color: EpisodePalette.toggleBox
                        AppIcon {
                            anchors.centerIn: parent
                            size: 16
                            name: parent.modelData.kind === "played"
                                  ? (root.isPlayed ? "checkCircle" : "checkCircleOutline")
                                  : (root.isFavorite ? "favorite" : "favoriteBorder")
                            color: parent.modelData.kind === "played"
                                   ? (root.isPlayed ? Theme.accentColor : MediaPalette.white)
                                   : (root.isFavorite ? EpisodePalette.toggleRed : MediaPalette.white)
                        }
                        MouseArea {
                            anchors.fill: parent
                            cursorShape: Qt.PointingHandCursor
                            onClicked: root._run(parent.modelData.kind === "played"
                                                 ? root.togglePlayedAction
                                                 : root.toggleFavoriteAction)
                        }
                    }
                }
            }
        }

        // The progress line along the bottom edge.
        Rectangle {
            objectName: "episodeProgress"
            visible: root.showProgress
            anchors.left: parent.left
            anchors.bottom: parent.bottom
            height: 3
            width: parent.width * Math.min(1, root.progressFraction)
            color: Theme.accentColor
        }

        // The played mark, hidden under the hover layer.
        Rectangle {
            objectName: "episodePlayedMark"
            visible: root.isPlayed && !root.hovered
            anchors.top: parent.top
            anchors.right: parent.right
            anchors.margins: 6
            width: 20
            height: 20
            radius: 10
            color: Theme.accentColor
            AppIcon {
                anchors.centerIn: parent
                name: "check"
                size: 12
                color: MediaPalette.white
            }
        }
    }

    // Pointer: with the hover layer the picture only tracks the pointer (the
    // card's tap target and the play button act); otherwise a tap plays.
    HoverHandler {
        enabled: root.hoverLayerShown
        cursorShape: Qt.PointingHandCursor
        onHoveredChanged: root.hovered = hovered
    }
    MouseArea {
        anchors.fill: parent
        z: -1
        enabled: !root.hoverLayerShown
        cursorShape: Qt.PointingHandCursor
        onClicked: root._run(root.tapAction)
    }
}

import QtQuick
import QtQuick.Window
import Zirv.Ui
import Zirv.Home

// The compact first slot along the bottom of the showcase: the library cards
// with their shuffle play, or a low row of small pictures (continue watching
// episodes, continue listening, the first library's latest, next up). An
// item row shows only while it has items; other slots draw nothing.
Item {
    id: root
    objectName: "bottomSectionContent"
    property HeroSectionModel section
    // Over the page backdrops: white text at 14 px and icons at 70 %.
    property bool overBackdrop: false
    signal mediaTap(var item)
    signal openPage(string name, var args)

    readonly property string kind: section ? section.compactRow : "none"
    readonly property real scale: ResponsiveUtils.desktopScaleFactor(Window.width)
    readonly property var itemRow: kind === "latest" ? latestLease.row
                                 : section ? section.itemRow : null
    readonly property int itemCount: itemRow && itemRow.items && !itemRow.hasError ? itemRow.items.count : 0
    readonly property bool shown: kind === "libraries" || (!!section && section.itemRowShown(itemCount))
    visible: shown

    LatestItemsRow {
        id: latestLease
        parentId: root.kind === "latest" && root.section ? root.section.firstLibraryId : ""
    }

    Loader {
        anchors.fill: parent
        active: root.shown
        sourceComponent: root.kind === "libraries" ? libraries : items
    }

    Component {
        id: items
        Column {
            objectName: "bottomHorizontalList"
            SectionTitle {
                title: root.kind === "resume" ? qsTrId("homeContinueWatching")
                     : root.kind === "resumeAudio" ? qsTrId("homescreenResumeAudio")
                     : root.kind === "nextUp" ? qsTrId("homescreenNextUp")
                     : L10n.fill(qsTrId("homeLatest"), [root.section.firstLibraryName])
                color: HeroPalette.text
            }
            Item { width: 1; height: 6 }
            HorizontalScrollableSection {
                width: parent.width
                rowHeight: 115 * root.scale
                scrollAmount: 600
                arrowCenter: 57 * root.scale
                tvExtraHeight: true
                model: root.itemRow ? root.itemRow.items : null
                delegate: Item {
                    id: cell
                    required property int index
                    required property var itemId
                    required property var backdropImageTag
                    required property var imageTag
                    width: 152
                    height: 100
                    Rectangle {
                        objectName: "bottomMediaCard" + cell.index
                        x: 6
                        width: 140
                        height: 100
                        radius: 8
                        clip: true
                        color: DarkContentScope.contentSurface
                        readonly property string url: root.section.compactPictureUrl(
                            cell.itemId || "", cell.backdropImageTag || "", cell.imageTag || "",
                            Screen.devicePixelRatio)
                        AppNetworkImage {
                            anchors.fill: parent
                            visible: parent.url !== ""
                            imageUrl: parent.url
                            memCacheWidth: Math.ceil(140 * Screen.devicePixelRatio)
                            fit: Image.PreserveAspectCrop
                        }
                        AppIcon {
                            anchors.centerIn: parent
                            visible: parent.url === ""
                            name: "playCircleOutline"
                            size: 32
                            color: HeroPalette.placeholderIcon
                        }
                        HoverHandler { cursorShape: Qt.PointingHandCursor }
                        TapHandler {
                            onTapped: root.mediaTap(root.section.itemOf(root.itemRow.items, cell.index))
                        }
                    }
                }
            }
        }
    }

    Component {
        id: libraries
        Column {
            objectName: "bottomLibraries"
            SectionTitle {
                objectName: "bottomMyMediaTitle"
                title: qsTrId("homeMyMedia")
                chevron: true
                color: HeroPalette.text
                tapAction: function() { root.openPage("myMedia", {}) }
            }
            Item { width: 1; height: 6 }
            HorizontalScrollableSection {
                width: parent.width
                rowHeight: 115 * root.scale
                scrollAmount: 600
                arrowCenter: 57 * root.scale
                model: root.section.libraries
                delegate: Item {
                    id: slot
                    required property int index
                    required property string libraryId
                    objectName: "bottomLibraryCard" + index
                    width: card.width
                    height: card.height
                    opacity: 0
                    HomeMediaCard {
                        id: card
                        entry: root.section.libraryAt(slot.index)
                        card: "library"
                        scaleFactor: root.scale
                        cardWidth: 200 * root.scale
                        showTitle: false
                        showPlayButton: true
                        enableHoverActions: true
                        isLibraryCard: true
                        playAction: function() { root.section.shufflePlay(slot.libraryId, card) }
                        onTapped: (entry) => root.openPage("library", {library: entry})
                    }
                    transform: Translate { id: lift; y: 120 }
                    // Once per place: keyed by the library and its index.
                    property string entryKey: "library_" + slot.libraryId + "_" + slot.index
                    onEntryKeyChanged: entrance.restart()
                    SequentialAnimation {
                        id: entrance
                        running: true
                        PropertyAction { target: slot; property: "opacity"; value: 0 }
                        PropertyAction { target: lift; property: "y"; value: 120 }
                        PauseAnimation { duration: root.section.entryDelay(slot.index) }
                        ParallelAnimation {
                            NumberAnimation {
                                target: slot; property: "opacity"; to: 1
                                duration: 1400 - root.section.entryDelay(slot.index)
                                easing.type: Easing.OutCubic
                            }
                            NumberAnimation {
                                target: lift; property: "y"; to: 0
                                duration: 1400 - root.section.entryDelay(slot.index)
                                easing.type: Easing.OutCubic
                            }
                        }
                    }
                }
            }
        }
    }
}

import QtQuick
import QtQuick.Controls
import QtQuick.Window
import Zirv.Ui
import Zirv.Frame
import Zirv.Home

// All of the user's libraries as a grid of 16:9 tiles in the page frame,
// with their number above, pull-to-refresh, and a short pop-in for the
// libraries a refresh brought.
BackdropScaffold {
    id: page
    objectName: "myMediaPage"
    loadBackdrops: true
    itemTypes: ["Movie", "Series"]
    // Opens a library's page (the host's).
    property var openLibrary: null
    readonly property alias viewModel: vm
    readonly property alias frame: frame

    MyMediaViewModel { id: vm }

    // The back action: an open drawer closes first; otherwise the page goes.
    function handleBack() {
        const drawerOpen = frame.drawer.opened || frame.drawer.position > 0
        if (vm.backAction(drawerOpen) === "closeDrawer")
            frame.closeDrawer()
        else if (FrameRoutes.canPop())
            FrameRoutes.pop()
    }
    function showLibrary(library) {
        if (typeof page.openLibrary === "function")
            page.openLibrary(library)
    }

    AppLayout {
        id: frame
        anchors.fill: parent
        headerMode: "title"
        title: qsTrId("homeMyMedia")
        currentRoute: "mymedia"
        transparentHeader: Backdrops.enabled
        bodyScrolled: !!tilesLoader.item && tilesLoader.item.scrolled === true
        libraryAction: (library) => page.showLibrary(library)

        Item {
            id: body
            anchors.fill: parent
            readonly property bool phone: ResponsiveUtils.isMobile(Window.width)

            MediaActionBar {
                id: countLine
                visible: vm.count > 0
                width: parent.width
                height: visible ? implicitHeight : 0
                totalCount: vm.count
                showCountOnMobile: true
            }

            Loader {
                id: tilesLoader
                anchors.top: countLine.bottom
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                sourceComponent: vm.view === "loading" ? loading
                               : vm.view === "error" ? failure
                               : vm.view === "empty" ? empty : grid
            }

            Component {
                id: loading
                Item {
                    CircularSpinner {
                        anchors.centerIn: parent
                        color: Theme.accentColor
                    }
                }
            }
            Component {
                id: failure
                Item {
                    objectName: "myMediaError"
                    Column {
                        anchors.centerIn: parent
                        width: parent.width - 64
                        spacing: 16
                        AppIcon {
                            anchors.horizontalCenter: parent.horizontalCenter
                            name: "errorOutline"
                            size: 48
                            color: Theme.current.error
                        }
                        Text {
                            width: parent.width
                            horizontalAlignment: Text.AlignHCenter
                            wrapMode: Text.Wrap
                            text: vm.errorText
                            color: Theme.current.error
                            font.family: Theme.font.family
                            font.pixelSize: 16
                        }
                        Button {
                            anchors.horizontalCenter: parent.horizontalCenter
                            text: qsTrId("playerRetry")
                            onClicked: vm.retry()
                        }
                    }
                }
            }
            Component {
                id: empty
                Item {
                    objectName: "myMediaEmpty"
                    Column {
                        anchors.centerIn: parent
                        width: parent.width - 64
                        spacing: 16
                        AppIcon {
                            anchors.horizontalCenter: parent.horizontalCenter
                            name: "folder"
                            size: 64
                            color: Theme.darkTextSecondary
                        }
                        Text {
                            width: parent.width
                            horizontalAlignment: Text.AlignHCenter
                            text: qsTrId("homeNoMedia")
                            color: Theme.darkTextSecondary
                            font.family: Theme.font.family
                            font.pixelSize: 16
                        }
                    }
                }
            }
            Component {
                id: grid
                GridView {
                    id: tiles
                    objectName: "myMediaGrid"
                    // Away from its start, for the frame's header.
                    readonly property bool scrolled: contentY - originY + topMargin > 0.5
                    readonly property real side: body.phone ? 16 : 48
                    readonly property real available: Math.max(1, parent ? parent.width - 2 * side : 1)
                    readonly property var g: vm.grid(Window.width, available)
                    clip: true
                    x: side
                    width: available + g.columnSpacing + 0.5
                    height: parent ? parent.height : 0
                    topMargin: 16
                    bottomMargin: 16
                    cellWidth: g.cellWidth + g.columnSpacing
                    cellHeight: g.cellHeight + g.rowSpacing
                    boundsBehavior: Flickable.DragOverBounds
                    model: vm.libraries
                    onDragEnded: if (contentY < originY - 72 - topMargin) vm.refresh()
                    SmoothScrollController {
                        id: scroller
                        flickable: tiles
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
                        parent: tiles
                        z: 2
                        anchors.horizontalCenter: parent.horizontalCenter
                        view: tiles
                        refreshing: vm.refreshing
                    }
                    delegate: Item {
                        id: cell
                        required property int index
                        required property string libraryId
                        objectName: "myMediaTile" + index
                        width: tiles.g.cellWidth
                        height: tiles.g.cellHeight
                        AnimatedEntry {
                            objectName: "myMediaEntry_" + cell.libraryId
                            anchors.fill: parent
                            animate: vm.highlighted.indexOf(cell.libraryId) >= 0
                            duration: 400
                            HomeMediaCard {
                                entry: vm.libraryAt(cell.index)
                                card: "library"
                                compact: body.phone
                                cardWidth: cell.width - 12
                                onTapped: (entry) => page.showLibrary(entry)
                            }
                        }
                    }
                }
            }
        }
    }
}

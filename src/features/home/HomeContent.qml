import QtQuick
import QtQuick.Window
import QtQuick.Controls
import Zirv.Ui
import Zirv.Home

// The home tab: the placeholder while the libraries load, their error view,
// the maintenance view, or the configured sections.
Item {
    id: root
    objectName: "homeContent"
    signal mediaTap(var item)
    signal libraryTap(var library)
    signal playTap(var item)
    signal openPage(string name, var args)
    // Room for a header the content is drawn under.
    property real topInset: 0
    readonly property alias viewModel: vm
    // The sections are scrolled up under a header drawn over them.
    readonly property bool scrolledUnder: !!body.item && body.item.scrolledUnder === true
    readonly property bool pullToRefresh: ResponsiveUtils.isMobile(Window.width)
                                          && !ResponsiveUtils.tvMode

    HomeContentViewModel {
        id: vm
        width: root.Window.width
        onMediaTap: (item) => root.mediaTap(item)
        onLibraryTap: (library) => root.libraryTap(library)
        onPlayTap: (item) => root.playTap(item)
        onErrorToast: (message) => AppToast.showError(message)
    }

    Loader {
        id: body
        anchors.fill: parent
        anchors.topMargin: vm.view === "shimmer" || vm.view === "error" ? root.topInset : 0
        sourceComponent: vm.view === "shimmer" ? shimmer
                       : vm.view === "error" ? errorView
                       : vm.view === "maintenance" ? maintenanceView
                       : vm.view === "hero" ? hero
                       : standard
    }

    Component {
        id: shimmer
        PageShimmer {}
    }
    Component {
        id: hero
        HeroContent {
            content: vm
            topInset: root.topInset
            pullToRefresh: root.pullToRefresh
            onOpenPage: (name, args) => root.openPage(name, args)
        }
    }
    Component {
        id: standard
        StandardContent {
            content: vm
            topInset: root.topInset
            coveredTop: root.topInset
            pullToRefresh: root.pullToRefresh
            onOpenPage: (name, args) => root.openPage(name, args)
        }
    }
    Component {
        id: errorView
        Item {
            objectName: "homeErrorView"
            Column {
                anchors.centerIn: parent
                width: Math.min(parent.width - 64, 560)
                spacing: 16
                AppIcon {
                    anchors.horizontalCenter: parent.horizontalCenter
                    name: vm.errorIsMaintenance ? "construction" : "errorOutline"
                    size: 48
                    color: vm.errorIsMaintenance ? Theme.darkTextSecondary : Theme.current.error
                }
                Text {
                    objectName: "homeErrorText"
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    text: vm.errorMessage
                    color: vm.errorIsMaintenance ? Theme.darkTextSecondary : Theme.current.error
                    font.family: Theme.font.family
                    font.pixelSize: Math.round(14 * Theme.textScale)
                    font.weight: Font.Medium
                }
                Button {
                    objectName: "homeRetryButton"
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: qsTrId("playerRetry")
                    onClicked: vm.retry()
                }
            }
        }
    }
    Component {
        id: maintenanceView
        ListView {
            id: maintenanceList
            objectName: "homeMaintenanceView"
            clip: true
            readonly property real topSpace: Math.max(root.topInset, vm.maintenanceTopSpace)
            // The list stays at its start when the space above it changes there.
            onTopSpaceChanged: {
                const atStart = contentY <= originY + 1
                Qt.callLater(() => { if (atStart) maintenanceList.positionViewAtBeginning() })
            }
            boundsBehavior: root.pullToRefresh ? Flickable.DragOverBounds : Flickable.StopAtBounds
            onDragEnded: if (root.pullToRefresh && contentY < originY - 72) vm.refresh()
            header: Item {
                width: 1
                height: maintenanceList.topSpace
            }
            SmoothScrollController {
                id: maintenanceScroller
                flickable: maintenanceList
                orientation: Qt.Vertical
            }
            WheelHandler {
                orientation: Qt.Vertical
                onWheel: (event) => maintenanceScroller.wheel(
                             maintenanceScroller.wheelDelta(event.angleDelta, event.pixelDelta))
            }
            FrameAnimation {
                running: maintenanceScroller.gliding
                onTriggered: maintenanceScroller.frame()
            }
            PullRefreshIndicator {
                parent: maintenanceList
                z: 2
                anchors.horizontalCenter: parent.horizontalCenter
                view: maintenanceList
                active: root.pullToRefresh
                refreshing: vm.refreshing
                topInset: maintenanceList.topSpace
            }
            model: 1
            delegate: Column {
                width: ListView.view.width
                MyMediaSection {
                    libraries: AppScope.libraries.items
                    onTitleTapped: root.openPage("myMedia", {})
                    onLibraryTapped: (library) => root.openPage("library", {library: library})
                }
                Item {
                    width: parent.width
                    height: message.implicitHeight + 96
                    Column {
                        id: message
                        x: 32
                        y: 48
                        width: parent.width - 64
                        spacing: 12
                        AppIcon {
                            anchors.horizontalCenter: parent.horizontalCenter
                            name: "construction"
                            size: 48
                            color: Theme.darkTextSecondary
                        }
                        Text {
                            objectName: "maintenanceMessage"
                            width: parent.width
                            horizontalAlignment: Text.AlignHCenter
                            wrapMode: Text.Wrap
                            text: vm.maintenanceMessage
                            color: Theme.darkTextSecondary
                            font.family: Theme.font.family
                            font.pixelSize: Math.round(15 * Theme.textScale)
                            font.weight: Font.Medium
                        }
                        // Every layout has a way out: the pull-to-refresh's work.
                        Button {
                            objectName: "maintenanceRetryButton"
                            anchors.horizontalCenter: parent.horizontalCenter
                            text: qsTrId("playerRetry")
                            enabled: !vm.refreshing
                            onClicked: vm.refresh()
                        }
                    }
                }
            }
        }
    }
}

import QtQuick
import QtQuick.Controls
import QtQuick.Window
import Zirv.Ui
import Zirv.Resume

// The whole continue-watching history as a grid of landscape cards that
// loads page after page: the next page is asked for whenever the grid is
// within 400 px of its end, after every scroll and after every load and
// layout. Pulled down from the top it refreshes the first page and pops in
// the cards that are new. The rules and the list are ResumeHistoryViewModel's;
// the frame around it (title bar, header, drawer) is the route's.
FocusScope {
    id: page
    objectName: "resumeHistoryPage"
    focus: true

    signal detailRequested(string itemId, var item)
    readonly property alias viewModel: vm
    readonly property alias grid: grid
    // The grid is scrolled away from its start, for the frame's header,
    // which takes the page colour then.
    readonly property bool scrolled: grid.visible && grid.contentY - grid.originY + grid.topMargin > 0.5

    ResumeHistoryViewModel {
        id: vm
        objectName: "resumeHistoryViewModel"
        windowWidth: page.width > 0 ? page.width : 1280
        devicePixelRatio: Screen.devicePixelRatio
        localeName: L10n.localeName
        viewportHeight: grid.height
        onDetailRequested: (itemId, item) => page.detailRequested(itemId, item)
        onToastError: (message) => AppToast.showError(message)
    }
    Component.onCompleted: vm.open()

    function checkTrigger() {
        if (grid.visible)
            vm.checkTrigger(grid.contentY - grid.originY,
                            Math.max(0, grid.contentHeight - grid.height))
    }
    // The detail page opened from a card was closed: the list loads again.
    function detailClosed() {
        vm.reload()
    }

    // The count of the items loaded so far ("Total 20 items"; nothing on phones).
    MediaActionBar {
        id: totalBar
        objectName: "resumeTotalItems"
        width: parent.width
        totalCount: vm.itemCount
    }

    Item {
        id: body
        anchors.top: totalBar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom

        CircularSpinner {
            objectName: "resumeSpinner"
            anchors.centerIn: parent
            visible: vm.body === "spinner"
            size: 36
            stroke: 3
            color: Theme.accentColor
        }

        Column {
            objectName: "resumeError"
            anchors.centerIn: parent
            width: Math.min(parent.width - 64, 480)
            visible: vm.body === "error"
            spacing: 16
            AppIcon {
                anchors.horizontalCenter: parent.horizontalCenter
                name: "error"
                size: 48
                color: Theme.current.error
            }
            Text {
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                text: L10n.fill(qsTrId("commonLoadFailedError"), [vm.errorText])
                color: Theme.current.error
                font.pixelSize: Math.round(16 * Theme.textScale)
            }
            Button {
                objectName: "resumeRetry"
                anchors.horizontalCenter: parent.horizontalCenter
                text: qsTrId("playerRetry")
                onClicked: vm.retry()
            }
        }

        Column {
            objectName: "resumeEmpty"
            anchors.centerIn: parent
            width: parent.width - 64
            visible: vm.body === "empty"
            spacing: 0
            AppIcon {
                anchors.horizontalCenter: parent.horizontalCenter
                name: "history"
                size: 64
                color: Theme.darkTextSecondary
            }
            Item { width: 1; height: 16 }
            Text {
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                text: qsTrId("resumeNoHistory")
                color: Theme.darkTextSecondary
                font.pixelSize: Math.round(16 * Theme.textScale)
            }
            Item { width: 1; height: 8 }
            Text {
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                text: qsTrId("resumeNoHistoryHint")
                color: Theme.darkTextSecondary
                font.pixelSize: Math.round(13 * Theme.textScale)
            }
        }

        GridView {
            id: grid
            objectName: "resumeGrid"
            anchors.fill: parent
            anchors.leftMargin: vm.sidePadding
            // Each cell carries its spacing on its right: the last column's
            // lies beyond the padding.
            anchors.rightMargin: vm.sidePadding - vm.columnSpacing
            visible: vm.body === "grid"
            topMargin: 16
            bottomMargin: 16
            clip: true
            cellWidth: vm.cellWidth + vm.columnSpacing
            cellHeight: vm.cellHeight + vm.rowSpacing
            cacheBuffer: 500
            boundsBehavior: Flickable.DragOverBounds
            model: vm.cells
            // Pull-to-refresh: dragged 80 px past the top and let go.
            property bool pulled: false
            onContentYChanged: {
                if (dragging && contentY - originY < -topMargin - 80)
                    pulled = true
                page.checkTrigger()
            }
            onDraggingChanged: {
                if (!dragging && pulled) {
                    pulled = false
                    vm.refresh()
                }
            }
            onContentHeightChanged: Qt.callLater(page.checkTrigger)

            delegate: Item {
                id: cell
                required property int index
                required property bool isLoader
                required property string itemId
                required property string title
                required property string subtitle
                required property string imageUrl
                required property real progress
                required property bool isPlayed
                required property bool isFavorite
                required property string itemType
                required property string seriesId
                required property var item
                required property bool highlighted
                width: vm.cellWidth
                height: vm.cellHeight

                CircularSpinner {
                    anchors.centerIn: parent
                    visible: cell.isLoader && vm.isLoading
                    size: 24
                    stroke: 2
                    color: Theme.accentColor
                }
                AnimatedEntry {
                    anchors.fill: parent
                    visible: !cell.isLoader
                    animate: cell.highlighted
                    MediaCard {
                        objectName: "resumeCard_" + cell.itemId
                        cardWidth: vm.cellWidth - 12
                        type: "backdrop"
                        imageUrl: cell.imageUrl
                        title: cell.title
                        subtitle: cell.subtitle
                        progress: cell.progress
                        showProgress: cell.progress > 0
                        isPlayed: cell.isPlayed
                        isFavorite: cell.isFavorite
                        itemId: cell.itemId
                        itemType: cell.itemType
                        seriesId: cell.seriesId
                        item: cell.item
                        enableHoverActions: true
                        tapAction: function() { vm.openDetail(cell.index) }
                        playAction: function() { vm.play(cell.index) }
                        favoriteChangedAction: function() { vm.reload() }
                        playedChangedAction: function() { vm.reload() }
                        metadataChangedAction: function() { vm.reload() }
                    }
                }
            }
        }

        // The pull's sign above the grid.
        CircularSpinner {
            objectName: "resumeRefreshing"
            anchors.horizontalCenter: parent.horizontalCenter
            y: 12
            visible: vm.refreshing || grid.pulled
            size: 28
            stroke: 2.5
            color: Theme.accentColor
        }
    }
}

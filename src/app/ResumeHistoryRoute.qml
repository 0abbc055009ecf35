import QtQuick
import QtQuick.Controls
import Zirv
import Zirv.Frame
import Zirv.Resume
import Zirv.Ui

// The resume-history page as the root navigator shows it: in the app frame
// with the "Continue Watching" title header and the drawer, over the
// backdrop scaffold; a card opens the item's detail page, and coming back
// from it reloads the list.
BackdropScaffold {
    id: route
    objectName: "resumeHistoryRoute"
    itemTypes: ["Movie", "Series"]
    loadBackdrops: true
    property bool detailOpen: false

    AppLayout {
        id: frame
        anchors.fill: parent
        headerMode: "title"
        title: qsTrId("homeContinueWatching")
        currentRoute: "resume"
        transparentHeader: true
        bodyScrolled: history.scrolled
        ResumeHistoryPage {
            id: history
            anchors.fill: parent
            onDetailRequested: (itemId, item) => {
                route.detailOpen = true
                RootViewModel.openDetail(itemId, item)
            }
        }
    }
    Connections {
        target: route.StackView.view
        ignoreUnknownSignals: true
        function onCurrentItemChanged() {
            if (route.detailOpen && route.StackView.view.currentItem === route) {
                route.detailOpen = false
                history.detailClosed()
            }
        }
    }
}

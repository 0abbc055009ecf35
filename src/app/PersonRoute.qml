import QtQuick
import Zirv
import Zirv.Detail
import Zirv.Frame

// A person's page in the app frame: the minimal header (back, home, and the
// drawer's menu on a phone) over the page; its cards open detail pages.
AppLayout {
    id: route
    objectName: "personRoute"

    property string personId

    headerMode: "minimal"
    currentRoute: "person"
    showSearch: false

    PersonDetailPage {
        anchors.fill: parent
        personId: route.personId
        onDetailRequested: (id, item) => RootViewModel.openDetail(id, item)
    }
}

import QtQuick
import Zirv
import Zirv.Detail
import Zirv.Frame
import Zirv.Ui

// A person's page in the app frame: the minimal header (back, home and the
// drawer's menu; on a phone in the page's own frame) over the page; its cards open detail pages.
AppLayout {
    id: route
    objectName: "personRoute"

    property string personId

    headerMode: "minimal"
    pushedPage: true
    // Wider than a phone, over the page's background, except in a light theme.
    transparentHeader: !pagePhoneFrame && !Theme.isLightTheme
    libraryAction: (library) => RootViewModel.openLibrary({library: library, title: library.name,
                                                           genres: [], studios: [],
                                                           resolver: null, filtering: false})
    currentRoute: "person"
    showSearch: false
    bodyScrolled: personPage.scrolled

    PersonDetailPage {
        id: personPage
        anchors.fill: parent
        personId: route.personId
        onDetailRequested: (id, item) => RootViewModel.openDetail(id, item)
    }
}

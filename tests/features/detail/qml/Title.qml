import QtQuick
import Zirv.Ui
import Zirv.Detail

// The title pieces as the backdrop section stacks them, 500 px wide.
Rectangle {
    id: root
    width: 640
    height: 720
    color: "#202020"
    property var item
    property bool compact: false
    property string overview
    property bool expanded: false
    property var taglines: []
    // The catalogue's translator, as the root view installs it.
    readonly property string localeName: L10n.localeName

    Column {
        x: 20
        y: 20
        width: 500
        spacing: 12
        DetailLogoTitle {
            objectName: "logoTitle"
            item: root.item
            compact: root.compact
        }
        DetailTaglineText {
            objectName: "tagline"
            width: parent.width
            taglines: root.taglines
        }
        DetailMetaInfoRow {
            objectName: "metaRow"
            width: parent.width
            item: root.item
            compact: root.compact
        }
        DetailOverviewSection {
            objectName: "overview"
            width: parent.width
            overview: root.overview
            isOverviewExpanded: root.expanded
            onToggleOverview: root.expanded = !root.expanded
        }
    }
}

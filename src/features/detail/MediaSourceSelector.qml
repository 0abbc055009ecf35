import QtQuick
import Zirv.Ui
import Zirv.Detail

// Picks the version (media source) of a movie, video or episode that is
// played. It holds no choice: the page passes the versions
// (a MediaSourceList), the shown one and the chosen id, and stores
// what `selected` reports.
Item {
    id: root

    property var mediaSources
    property var selectedSource
    property string selectedId
    property bool compact: false
    // The most the selector may take (it shrinks to fit).
    property real maxWidth: Infinity
    readonly property alias menuModel: sources

    signal selected(string id)

    implicitWidth: capsule.implicitWidth
    implicitHeight: capsule.implicitHeight

    MediaSourceMenuModel {
        id: sources
        mediaSources: root.mediaSources
        selectedSource: root.selectedSource
        selectedId: root.selectedId
    }

    SelectorCapsule {
        id: capsule
        objectName: "mediaSourceCapsule"
        caption: qsTrId("detailVersions")
        choice: sources.currentText
        compactChoice: sources.compactText
        compact: root.compact
        maxWidth: root.maxWidth
        menuModel: sources
        onChosen: (value) => root.selected(value)
    }
}

import QtQuick
import Zirv.Ui
import Zirv.Detail

// The two selectors as the page places them; the test hands in the data.
Rectangle {
    id: root
    width: 600
    height: 420
    color: "#303030"
    property var sources
    property var source
    property string sourceId
    property var streams
    property int subtitleIndex: -1
    // The room of the compact version selector, as a phone's button row leaves it.
    property real narrowWidth: 120
    property var chosenSource: null
    property var chosenSubtitle: null

    Column {
        x: 20
        y: 20
        spacing: 12
        MediaSourceSelector {
            objectName: "versions"
            mediaSources: root.sources
            selectedSource: root.source
            selectedId: root.sourceId
            onSelected: (id) => root.chosenSource = id
        }
        MediaSourceSelector {
            objectName: "narrowVersions"
            compact: true
            maxWidth: root.narrowWidth
            mediaSources: root.sources
            selectedSource: root.source
            selectedId: root.sourceId
        }
        SubtitleSelector {
            objectName: "subtitles"
            compact: true
            streams: root.streams
            selectedIndex: root.subtitleIndex
            onSelected: (index) => root.chosenSubtitle = index
        }
    }
}

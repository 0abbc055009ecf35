import QtQuick
import Zirv.Ui
import Zirv.Detail

// Picks one subtitle stream of the chosen version, or none. It holds no
// choice: the page passes the streams (a MediaStreamList) and the
// chosen stream index (-1 for none), and stores what `selected` reports.
Item {
    id: root

    property var streams
    property int selectedIndex: -1
    property bool compact: false
    readonly property alias menuModel: subtitles

    signal selected(int index)

    implicitWidth: capsule.implicitWidth
    implicitHeight: capsule.implicitHeight

    SubtitleMenuModel {
        id: subtitles
        streams: root.streams
        selectedIndex: root.selectedIndex
        localeName: L10n.localeName
    }

    SelectorCapsule {
        id: capsule
        objectName: "subtitleCapsule"
        caption: qsTrId("playerSubtitle")
        choice: subtitles.currentText
        compact: root.compact
        menuModel: subtitles
        onChosen: (value) => root.selected(value)
    }
}

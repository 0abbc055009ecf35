import QtQuick
import Zirv.Detail

// The facts of an episode: only its run-time chip (filled), in a wrapping row
// with spacing 16 and line spacing 12; nothing without a run time.
Item {
    id: root

    // A domain::MediaItem of the episode.
    property var item
    property bool compact: false
    property bool desktop: false

    visible: !meta.isEmpty
    implicitWidth: meta.isEmpty ? 0 : row.implicitWidth
    implicitHeight: meta.isEmpty ? 0 : row.implicitHeight

    DetailMetaInfo {
        id: meta
        item: root.item
        episode: true
        family: root.desktop ? "desktop" : root.compact ? "compact" : "wide"
    }

    WrapRow {
        id: row
        objectName: "episodeMetaRow"
        spacing: 16
        lineSpacing: 12
        Repeater {
            model: meta.chips
            InfoChip {
                text: modelData.text
                outlined: modelData.outlined
                metrics: meta.metrics
            }
        }
    }
}

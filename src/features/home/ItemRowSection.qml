import QtQuick
import QtQuick.Window
import Zirv.Ui
import Zirv.Home

// One item row of the home and favourites tabs: title, the horizontal row of
// cards and 24 px below. A row with an empty list or a failed one draws
// nothing, not even its title; while its first list loads it holds empty
// space of `loadingHeight`.
Item {
    id: root
    property string title
    property bool titleTappable: false
    // A FutureItemsRow, or a notifier with `items`, `isLoading` and `hasError`.
    property var row
    // "resume", "poster", "episode" or "person".
    property string card: "poster"
    property real rowHeight: 270
    property real scrollAmount: 450
    property real arrowCenter: rowHeight / 2
    property real loadingHeight: 318
    property bool canPlay: card !== "person"
    // Replaces what a change through a card's hover layer reloads (see HomeMediaCard).
    property var changedAction: null
    signal titleTapped()
    signal itemTapped(var item)
    signal itemPlayed(var item)

    readonly property var items: row ? row.items : null
    readonly property int count: items ? items.count : 0
    readonly property bool loading: !!row && row.isLoading && count === 0
    readonly property bool shown: count > 0 && !(row && row.hasError)
    readonly property bool phone: ResponsiveUtils.isMobile(Window.width)
    readonly property real scale: phone ? 1 : ResponsiveUtils.desktopScaleFactor(Window.width)
    implicitHeight: shown ? Math.max(body.implicitHeight, fading.running ? old.implicitHeight : 0)
                          : loading ? loadingHeight : 0
    width: parent ? parent.width : 0
    visible: shown || loading

    // The continue-watching and latest rows cross-fade when their ids change.
    property bool crossFade: false
    RowCrossFade {
        id: fade
        model: root.crossFade ? root.items : null
        onSwitched: fading.restart()
    }
    ParallelAnimation {
        id: fading
        NumberAnimation { target: body; property: "opacity"; from: 0; to: 1; duration: 300 }
        NumberAnimation { target: old; property: "opacity"; from: 1; to: 0; duration: 300 }
        onStopped: body.opacity = 1
    }

    // Title, the cards of `rowItems` and 24 px below.
    component RowBody: Column {
        id: rowBody
        property var rowItems
        width: root.width
        SectionTitle {
            title: root.title
            chevron: true
            tapAction: root.titleTappable ? function() { root.titleTapped() } : null
        }
        HorizontalScrollableSection {
            width: parent.width
            rowHeight: root.rowHeight
            scrollAmount: root.scrollAmount
            arrowCenter: root.arrowCenter
            tvExtraHeight: true
            model: rowBody.rowItems
            delegate: HomeMediaCard {
                required property int index
                objectName: rowBody.objectName.length > 0 ? "" : root.objectName + "Card" + index
                entry: HomeCards.entryAt(rowBody.rowItems, index)
                card: root.card
                compact: root.phone
                scaleFactor: root.scale
                canPlay: root.canPlay
                changedAction: root.changedAction
                onTapped: (entry) => root.itemTapped(entry)
                onPlayed: (entry) => root.itemPlayed(entry)
            }
        }
        Item { width: 1; height: 24 }
    }
    RowBody {
        id: old
        // Named so that its cards take no card names of the row.
        objectName: "fadingRow"
        rowItems: fade.previous
        visible: fading.running
        enabled: false
    }
    RowBody {
        id: body
        rowItems: root.items
        visible: root.shown
    }
}

import QtQuick
import Zirv.Ui

// The episode widgets side by side: a search box that records what it
// reports, a season row, a thumbnail whose picture cannot load and a
// playlist entry.
Item {
    width: 800
    height: 600
    property var reports: []

    EpisodeSearchBox {
        objectName: "search"
        hint: "Search episodes..."
        onChanged: (text) => { const r = parent.reports.slice(); r.push(text); parent.reports = r }
    }
    SeasonSelector {
        objectName: "seasons"
        y: 60
        width: 800
        seasons: ["Season 1", "Season 2"]
        selectedIndex: 5
    }
    EpisodeThumbnail {
        objectName: "brokenThumb"
        y: 140
        width: 160
        height: 90
        imageUrl: "http://127.0.0.1:1/emby/Items/x/Images/Primary?tag=t"
        enableHover: true
    }
    EpisodeCard {
        objectName: "playlistEntry"
        x: 300
        y: 140
        width: 400
        cardWidth: 160
        layout: "landscape"
        playlistMode: true
    }
    ContinueWatchingInfo {
        objectName: "continueInfo"
        y: 300
        width: 400
        title: "The Long Voyage"
        progress: 150
    }
}

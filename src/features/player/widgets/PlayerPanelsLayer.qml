import QtQuick
import Zirv.Ui
import Zirv.Player

// The player's panels over the page: popups above the pressed button, the
// side panel from the right, the TV drawer, the subtitle search and the
// screenshot popup, all driven by the panel presenter. The playback
// controls open them at their own buttons; the keys, the tour and the tests
// open them by kind at the layer's hidden anchors (openPanel).
FocusScope {
    id: panels
    objectName: "playerPanels"

    property var session: null
    readonly property var panelHost: host
    readonly property var presenter: host.presenter
    readonly property var screenshots: host.screenshots
    readonly property bool tv: ResponsiveUtils.tvMode
    readonly property bool mobile: ResponsiveUtils.isMobile(width)
    readonly property real s: tv ? 1.25 : 1
    property var _popup: null
    property string sidePanelKind: ""

    PlayerPanelHost {
        id: host
        session: panels.session
    }

    function _anchorOf(kind) {
        return kind === "speed" ? speedButton : kind === "audio" ? audioButton
             : kind === "subtitle" ? subtitleButton : settingsButton
    }
    function _openPopup(kind, anchor, title, maxWidth) {
        const button = anchor || panels._anchorOf(kind)
        const at = button.mapToItem(null, 0, 0)
        const component = kind === "speed" ? speedList : kind === "audio" ? audioList
                        : kind === "subtitle" ? subtitleList : settingsContent
        panels._popup = ZirvPopup.showAbove(at, Qt.size(button.width, button.height), component,
                                           panels, Qt.size(panels.width, panels.height),
                                           { title: title, maxWidth: maxWidth || 0,
                                             objectName: "playerPanelPopup" })
    }
    function closePopup() {
        if (panels._popup && !panels._popup.done)
            panels._popup.dismiss()
        panels._popup = null
    }
    function openSubtitleSearch() {
        const model = host.newSubtitleSearch(panels)
        ZirvPopup.show(searchDialog, panels, {
            width: 520,
            mobileSheet: panels.mobile,
            objectName: "subtitleSearchDialog",
            properties: { model: model }
        })
    }

    // The tour's and tests' way in.
    function openPanel(kind) {
        if (!panels.presenter)
            return
        if (kind === "speed") presenter.showPlaybackSpeedPanel(speedButton)
        else if (kind === "audio") presenter.showAudioTrackPanel(audioButton)
        else if (kind === "subtitle") presenter.showSubtitlePanel(subtitleButton)
        else if (kind === "settings") presenter.showSettingsPanel(settingsButton)
        else if (kind === "playlist") presenter.showPlaylistPanel()
        else if (kind === "info") presenter.showInfoPanel()
        else if (kind === "search") panels.openSubtitleSearch()
    }
    function openSpeed() { openPanel("speed") }
    function openAudio() { openPanel("audio") }
    function openSubtitle() { openPanel("subtitle") }
    function openInfo() { openPanel("info") }
    function openSearch() { openPanel("search") }
    function closePanels() {
        panels.closePopup()
        sidePanel.close()
        if (panels.presenter && panels.presenter.drawerActive)
            panels.presenter.closeDrawer()
    }

    function takeScreenshot() {
        if (panels.session && panels.session.actions)
            panels.session.actions.takeScreenshot()
    }

    // Back closes an open side panel before it leaves the player.
    Binding {
        target: panels.presenter
        property: "sidePanelOpen"
        value: sidePanel.shown
        when: panels.presenter !== null
    }

    Connections {
        target: panels.presenter
        ignoreUnknownSignals: true
        function onPopupRequested(kind, anchor, title, maxWidth) { panels._openPopup(kind, anchor, title, maxWidth) }
        function onSidePanelRequested(kind, title) {
            sidePanel.title = title
            panels.sidePanelKind = kind
            sidePanel.open()
        }
        function onClosePopupRequested() { panels.closePopup() }
        function onCloseSidePanelRequested() { sidePanel.close() }
        function onSubtitleSearchRequested(afterFrame) {
            if (afterFrame)
                Qt.callLater(panels.openSubtitleSearch)
            else
                panels.openSubtitleSearch()
        }
    }

    // Where openPanel's popups point (the keys and the tour open panels
    // by kind); never shown: the playback controls' buttons open the panels
    // from their own places.
    Flow {
        id: buttons
        objectName: "playerPanelButtons"
        visible: false
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 16 * panels.s
        layoutDirection: Qt.RightToLeft
        spacing: 8 * panels.s

        PanelButton { id: speedButton; objectName: "panelSpeedButton"; text: qsTrId("playerPlaybackSpeed"); onClicked: panels.openPanel("speed") }
        PanelButton { id: audioButton; objectName: "panelAudioButton"; text: qsTrId("playerAudioTrack"); onClicked: panels.openPanel("audio") }
        PanelButton { id: subtitleButton; objectName: "panelSubtitleButton"; text: qsTrId("playerSubtitle"); onClicked: panels.openPanel("subtitle") }
        PanelButton { objectName: "panelPlaylistButton"; text: qsTrId("playerPlaylist"); onClicked: panels.openPanel("playlist") }
        PanelButton { id: settingsButton; objectName: "panelSettingsButton"; text: qsTrId("playerPlaybackSettings"); onClicked: panels.openPanel("settings") }
        PanelButton { objectName: "panelInfoButton"; text: qsTrId("playerPlaybackInfo"); onClicked: panels.openPanel("info") }
    }

    component PanelButton: Item {
        id: button
        property string text
        signal clicked()
        width: 112 * panels.s
        height: 32 * panels.s
        Rectangle {
            anchors.fill: parent
            radius: 4
            color: Theme.darkElevatedSurface
            opacity: 0.9
        }
        Text {
            id: label
            anchors.centerIn: parent
            width: parent.width - 12
            horizontalAlignment: Text.AlignHCenter
            elide: Text.ElideRight
            text: button.text
            color: Theme.darkTextSecondary
            font.pixelSize: 12 * panels.s
        }
        MouseArea { anchors.fill: parent; cursorShape: Qt.PointingHandCursor; onClicked: button.clicked() }
    }

    Component {
        id: speedList
        PlaybackSpeedList { presenter: panels.presenter; closeOnSelect: true }
    }
    Component {
        id: audioList
        AudioTrackBubbleContent { presenter: panels.presenter }
    }
    Component {
        id: subtitleList
        SubtitleBubbleContent { presenter: panels.presenter; inDrawer: false }
    }
    Component {
        id: settingsContent
        PlayerSettingsPanelContent { presenter: panels.presenter }
    }
    Component {
        id: searchDialog
        SubtitleSearchDialog {}
    }

    PlayerSidePanel {
        id: sidePanel
        anchors.fill: parent
        host: panels.panelHost
        icon: panels.sidePanelKind === "playlist" ? "photoLibrary" : "info"
        panelWidth: panels.mobile ? panels.width * 0.75 : 360
        scale_: panels.s
        content: panels.sidePanelKind === "playlist" ? playlistPanel : infoPanel
        onClosed: {
            host.readingInfo = false
            if (panels.presenter)
                panels.presenter.sidePanelClosed()
        }
        onOpened: host.readingInfo = panels.sidePanelKind === "info"
    }
    Component {
        id: playlistPanel
        PlaylistSidePanelContent { presenter: panels.presenter }
    }
    Component {
        id: infoPanel
        PlaybackInfoSidePanelContent { rows: host.infoRows }
    }

    PlayerBottomDrawer {
        id: drawer
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        maxHeight: panels.height * 0.45
        controller: host.drawer
        presenter: panels.presenter
        scale_: panels.s
        visible: panels.tv && host.drawer !== null && host.drawer.isOpen
    }

    ScreenshotPopup {
        objectName: "screenshotPopup"
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: 16 * panels.s
        visible: panels.screenshots !== null && panels.screenshots.isPopupVisible
        mobile: panels.mobile
        imageSource: panels.screenshots ? panels.screenshots.imageSource : ""
        onDismiss: panels.screenshots.dismissPopup()
        onCopy: panels.screenshots.copy()
        onSave: panels.screenshots.save(host.itemName)
    }
}

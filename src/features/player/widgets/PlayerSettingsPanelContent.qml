import QtQuick
import Zirv.Ui
import Zirv.Player

// Playback settings: the versions of the item, the picture's display mode
// and the intro and credits skip modes.
Item {
    id: root

    property var presenter: null
    readonly property real s: ResponsiveUtils.tvMode ? 1.25 : 1
    readonly property var sources: presenter ? presenter.sourceRows : []
    readonly property var modes: ["auto", "wide16x9", "classic4x3", "fill", "original", "stretch"]
    readonly property var modeLabels: ({
        "auto": qsTrId("playerAspectRatioAuto"), "wide16x9": "16:9", "classic4x3": "4:3",
        "fill": qsTrId("playerAspectRatioFill"), "original": qsTrId("playerAspectRatioOriginal"),
        "stretch": qsTrId("playerAspectRatioStretch")
    })
    readonly property var skipModes: ["off", "showButton", "autoSkip"]
    readonly property var skipLabels: ({
        "off": qsTrId("settingsOff"), "showButton": qsTrId("settingsShowSkipButton"),
        "autoSkip": qsTrId("settingsAutoSkip")
    })

    implicitWidth: 300 * s
    implicitHeight: column.implicitHeight + 16
    width: implicitWidth
    height: implicitHeight

    readonly property var store: AppScope.playbackSettings

    Column {
        id: column
        objectName: "playerSettingsContent"
        x: 12
        y: 8
        width: parent.width - 24
        spacing: 12 * root.s

        ZirvDropdown {
            objectName: "settingsVersion"
            width: parent.width
            visible: root.sources.length > 1
            label: qsTrId("detailVersions")
            options: root.sources.map(source => source.id)
            labels: root.sources.reduce((map, source) => { map[source.id] = source.label; return map }, {})
            value: (root.sources.find(source => source.selected) || {}).id
            onChanged: (option) => root.presenter.chooseMediaSource(option)
        }
        ZirvDropdown {
            objectName: "settingsDisplayMode"
            width: parent.width
            label: qsTrId("playerAspectRatio")
            options: root.modes
            labels: root.modeLabels
            value: root.presenter ? root.presenter.displayMode : "auto"
            onChanged: (option) => root.presenter.chooseDisplayMode(option)
        }
        ZirvDropdown {
            objectName: "settingsSkipIntro"
            width: parent.width
            label: qsTrId("playbackSkipIntro")
            options: root.skipModes
            labels: root.skipLabels
            value: root.store.skipIntroMode
            onChanged: (option) => { root.store.skipIntroMode = option; root.presenter.skipModesChanged() }
        }
        ZirvDropdown {
            objectName: "settingsSkipCredits"
            width: parent.width
            label: qsTrId("playbackSkipCredits")
            options: root.skipModes
            labels: root.skipLabels
            value: root.store.skipCreditsMode
            onChanged: (option) => { root.store.skipCreditsMode = option; root.presenter.skipModesChanged() }
        }
    }
}

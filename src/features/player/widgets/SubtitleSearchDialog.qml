import QtQuick
import Zirv.Ui
import Zirv.Player

// The search of the server's remote subtitle providers for the playing
// item: language filter, search button, the hits (a tap selects one), and
// the download of the selected hit, which also switches it on.
ZirvDialog {
    id: dialog

    property var model: null
    readonly property bool tv: ResponsiveUtils.tvMode

    title: qsTrId("searchSubtitle")
    icon: "search"
    scrollable: false
    closeAction: () => { if (dialog.model) dialog.model.close() }
    Component.onDestruction: if (dialog.model) dialog.model.release()

    content: Column {
        width: 472
        spacing: 12

        Connections {
            target: dialog.model
            function onCloseRequested(downloaded) {
                if (downloaded)
                    ZirvPopup.close(dialog, true)
                else
                    ZirvPopup.close(dialog)
            }
        }

        ZirvDropdown {
            objectName: "subtitleSearchLanguage"
            width: parent.width
            label: qsTrId("subtitleSearchLanguage")
            options: dialog.model ? dialog.model.languageOptions.map(o => o.key) : []
            labels: dialog.model ? dialog.model.languageOptions.reduce((m, o) => { m[o.key] = o.label; return m }, {}) : ({})
            value: dialog.model ? dialog.model.selectedLanguage : "all"
            onChanged: (option) => dialog.model.selectedLanguage = option
        }

        // The search button across the whole dialog: its icon and label, or
        // a small white ring while a search runs (then it takes no taps).
        TvFocusHighlight {
            id: searchHighlight
            objectName: "subtitleSearchButton"
            readonly property bool searching: dialog.model !== null && dialog.model.searching
            width: parent.width
            borderRadius: 8
            onPressed: if (!searching) dialog.model.startSearch()

            Rectangle {
                objectName: "subtitleSearchButtonFill"
                readonly property var kind: Theme.current.filledButton
                width: searchHighlight.width
                height: Math.max(40, searchLabel.implicitHeight + 2 * kind.paddingV)
                radius: kind.radius
                color: Theme.accentColor
                opacity: searchHighlight.searching ? 0.6 : 1

                Row {
                    anchors.centerIn: parent
                    spacing: 8
                    visible: !searchHighlight.searching
                    AppIcon {
                        objectName: "subtitleSearchButtonIcon"
                        anchors.verticalCenter: parent.verticalCenter
                        name: "search"
                        size: 18
                        color: WidgetPalette.onFilled
                    }
                    Text {
                        id: searchLabel
                        anchors.verticalCenter: parent.verticalCenter
                        text: qsTrId("commonSearch")
                        font.family: Theme.font.family
                        font.pixelSize: 14 * Theme.textScale
                        font.weight: 500
                        color: WidgetPalette.onFilled
                    }
                }
                CircularSpinner {
                    objectName: "subtitleSearchSpinner"
                    anchors.centerIn: parent
                    visible: searchHighlight.searching
                    size: 18
                    color: WidgetPalette.onFilled
                }
                TapHandler {
                    enabled: !searchHighlight.searching
                    onTapped: dialog.model.startSearch()
                }
                HoverHandler {
                    cursorShape: Theme.cursorFor(!searchHighlight.searching)
                }
            }
        }

        Rectangle {
            objectName: "subtitleSearchError"
            visible: dialog.model !== null && dialog.model.errorText !== ""
            width: parent.width
            height: errorLabel.implicitHeight + 24
            radius: 8
            color: PanelStyle.errorBox
            Text {
                id: errorLabel
                x: 12
                y: 12
                width: parent.width - 24
                wrapMode: Text.Wrap
                text: dialog.model ? dialog.model.errorText : ""
                color: PanelStyle.errorText
            }
        }

        Text {
            visible: dialog.model !== null && dialog.model.rows.length > 0
            text: qsTrId("subtitleSearchResults")
            font.weight: Font.DemiBold
            color: Theme.darkTextSecondary
        }

        ListView {
            id: results
            objectName: "subtitleSearchResultList"
            visible: count > 0
            width: parent.width
            height: Math.min(contentHeight, 360)
            clip: true
            model: dialog.model ? dialog.model.rows : []
            delegate: Rectangle {
                id: row
                required property var modelData
                required property int index
                objectName: "subtitleResult_" + index
                width: results.width
                height: lines.implicitHeight + 20
                color: modelData.selected ? Qt.rgba(Theme.accentColor.r, Theme.accentColor.g, Theme.accentColor.b, 0.3) : "transparent"

                Column {
                    id: lines
                    x: 12
                    y: 10
                    width: parent.width - 48
                    spacing: 6
                    Row {
                        spacing: 6
                        Text { text: row.modelData.name; font.weight: Font.Bold; color: Theme.darkTextSecondary; elide: Text.ElideRight; width: Math.min(implicitWidth, lines.width - 160) }
                        Badge { visible: row.modelData.forced; text: qsTrId("subtitleForced"); tint: PanelStyle.badgeForced }
                        Badge { visible: row.modelData.hearingImpaired; text: qsTrId("subtitleHearingImpaired"); tint: PanelStyle.badgeHearing }
                    }
                    Row {
                        visible: row.modelData.language !== "" || row.modelData.format !== ""
                        spacing: 6
                        Badge { visible: row.modelData.language !== ""; text: row.modelData.language; tint: PanelStyle.badgeLanguage }
                        Badge { visible: row.modelData.format !== ""; text: row.modelData.format; tint: PanelStyle.badgeFormat }
                    }
                    Item {
                        visible: row.modelData.downloads !== "" || row.modelData.rating !== "" || row.modelData.provider !== ""
                        width: parent.width
                        height: 16
                        Row {
                            spacing: 12
                            Text { visible: row.modelData.downloads !== ""; text: row.modelData.downloads; font.pixelSize: 12; color: Theme.darkTextSecondary }
                            Row {
                                visible: row.modelData.rating !== ""
                                spacing: 2
                                AppIcon { name: "star"; size: 14; color: PanelStyle.badgeForced }
                                Text { text: row.modelData.rating; font.pixelSize: 12; color: Theme.darkTextSecondary }
                            }
                        }
                        Text {
                            anchors.right: parent.right
                            width: parent.width * 0.4
                            horizontalAlignment: Text.AlignRight
                            elide: Text.ElideRight
                            text: row.modelData.provider
                            font.pixelSize: 12
                            color: Theme.darkTextSecondary
                        }
                    }
                }
                AppIcon {
                    visible: row.modelData.selected
                    anchors.right: parent.right
                    anchors.rightMargin: 12
                    anchors.verticalCenter: parent.verticalCenter
                    name: "check"
                    color: PanelStyle.selectedRow
                }
                Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 1; color: Theme.darkDivider }
                TvFocusHighlight { anchors.fill: parent; onPressed: dialog.model.select(row.index) }
                MouseArea { anchors.fill: parent; cursorShape: Qt.PointingHandCursor; onClicked: dialog.model.select(row.index) }
            }
        }

        Text {
            objectName: "subtitleSearchNoResults"
            visible: dialog.model !== null && dialog.model.showNoResults
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: qsTrId("subtitleSearchNoResults")
            color: Theme.darkTextSecondary
        }
    }

    actions: [
        ZirvCancelAction {
            objectName: "subtitleSearchCancel"
            label: qsTrId("commonCancel")
            enabled: !(dialog.model && dialog.model.downloading)
            onTriggered: { dialog.model.close(); ZirvPopup.close(dialog) }
        },
        ZirvConfirmAction {
            objectName: "subtitleSearchDownload"
            visible: dialog.model !== null && dialog.model.hasSelection
            label: dialog.model && dialog.model.downloading ? qsTrId("subtitleDownloading") : qsTrId("subtitleDownload")
            loading: dialog.model !== null && dialog.model.downloading
            enabled: !(dialog.model && dialog.model.downloading)
            onTriggered: dialog.model.startDownload()
        }
    ]

    component Badge: Rectangle {
        property alias text: badgeText.text
        property color tint
        width: badgeText.implicitWidth + 10
        height: badgeText.implicitHeight + 4
        radius: 4
        color: PanelStyle.badgeBackground
        Text { id: badgeText; anchors.centerIn: parent; font.pixelSize: 10; color: parent.tint }
    }
}

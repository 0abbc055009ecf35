import QtQuick
import QtQuick.Window
import Zirv.Ui
import Zirv.Detail

// The head of the episodes page: the season's poster (with the
// administrator's menu), the series name, the season name, the chips (year,
// episode count), the overview under the three-line rule and the page's
// search box. Collapsed: one row of a small poster, the name with the year
// below it, and the search box. The page decides `collapsed`; the height
// change is animated by the page.
Item {
    id: root
    objectName: "seasonHeader"

    property string seasonId
    property string seasonName
    property string seriesName
    property string yearText
    property var chips: []
    property string overview
    property string posterUrl
    property bool isAdmin: false
    property bool collapsed: false
    property var changedAction: null
    // The search box the page places here.
    property Item searchBox: null
    // Lasts as long as the header, also when another season is shown.
    property bool overviewExpanded: false

    readonly property bool phone: ResponsiveUtils.isMobile(Window.width > 0 ? Window.width : 1280)
    readonly property real scaleFactor: phone ? 1 : ResponsiveUtils.desktopScaleFactor(
                                                    Window.width > 0 ? Window.width : 1280)
    readonly property real fullPosterWidth: phone ? 100 : 150 * scaleFactor
    readonly property real smallPosterWidth: phone ? 44 : 52
    readonly property real sideMargin: phone ? 16 : 48
    readonly property real searchWidth: searchBox ? searchBox.width : 0
    readonly property real searchHeight: searchBox ? searchBox.height : 0

    implicitHeight: collapsed ? collapsedForm.height : fullForm.height

    onSearchBoxChanged: if (searchBox) searchBox.parent = root
    Binding {
        target: root.searchBox
        when: root.searchBox !== null
        property: "x"
        value: root.collapsed || !root.phone ? root.width - root.sideMargin - root.searchWidth
                                             : root.sideMargin
    }
    Binding {
        target: root.searchBox
        when: root.searchBox !== null
        property: "y"
        value: root.collapsed ? (collapsedForm.height - root.searchHeight) / 2
                              : root.phone ? fullForm.height - root.searchHeight
                                           : fullRow.y + fullRow.height - root.searchHeight
    }

    // The full form.
    Item {
        id: fullForm
        objectName: "seasonHeaderFull"
        visible: !root.collapsed
        width: root.width
        height: root.phone ? mobileOverview.y + mobileOverview.height + 12 + root.searchHeight
                           : fullRow.height + 16
        Item {
            id: fullRow
            x: root.sideMargin
            y: 8
            width: root.width - 2 * root.sideMargin
            height: Math.max(fullPoster.height, textColumn.height)
            SeasonPosterContextMenu {
                id: fullPoster
                width: root.fullPosterWidth
                imageUrl: root.posterUrl
                seasonId: root.seasonId
                seasonName: root.seasonName
                isAdmin: root.isAdmin
                changedAction: root.changedAction
            }
            Column {
                id: textColumn
                x: fullPoster.width + (root.phone ? 12 : 20)
                width: fullRow.width - x - (root.phone ? 0 : 16 + root.searchWidth)
                spacing: 0
                Text {
                    objectName: "seasonHeaderSeries"
                    visible: root.seriesName !== ""
                    width: parent.width
                    text: root.seriesName
                    color: DarkContentScope.contentTextSecondary
                    font.pixelSize: Math.round(14 * Theme.textScale)
                    elide: Text.ElideRight
                    maximumLineCount: 1
                }
                Item { width: 1; height: 4; visible: root.seriesName !== "" }
                Text {
                    objectName: "seasonHeaderName"
                    width: parent.width
                    text: root.seasonName
                    color: Theme.current.textPrimary
                    font.pixelSize: Math.round(22 * Theme.textScale)
                    font.weight: Font.DemiBold
                    wrapMode: Text.Wrap
                    maximumLineCount: 2
                    elide: Text.ElideRight
                }
                Item { width: 1; height: 6; visible: root.chips.length > 0 }
                Flow {
                    id: chipRow
                    objectName: "seasonHeaderChips"
                    visible: root.chips.length > 0
                    width: parent.width
                    spacing: 8
                    Repeater {
                        model: root.chips
                        MetaChip {
                            required property string modelData
                            label: modelData
                            widest: chipRow.width
                        }
                    }
                }
                Item { width: 1; height: 8; visible: !root.phone && root.overview !== "" }
                DetailOverviewText {
                    id: desktopOverview
                    objectName: "seasonHeaderOverview"
                    visible: !root.phone && root.overview !== ""
                    width: parent.width
                    text: root.overview
                    expanded: root.overviewExpanded
                    textColor: DarkContentScope.contentTextSecondary
                    fontSize: Math.round(14 * Theme.textScale)
                    fontWeight: Font.Normal
                    onToggle: root.overviewExpanded = !root.overviewExpanded
                }
            }
        }
        DetailOverviewText {
            id: mobileOverview
            objectName: "seasonHeaderOverviewMobile"
            visible: root.phone && root.overview !== ""
            x: root.sideMargin
            y: fullRow.y + fullRow.height + (visible ? 12 : 0)
            width: root.width - 2 * root.sideMargin
            height: visible ? implicitHeight : 0
            text: root.overview
            expanded: root.overviewExpanded
            textColor: DarkContentScope.contentTextSecondary
            fontSize: Math.round(14 * Theme.textScale)
            fontWeight: Font.Normal
            onToggle: root.overviewExpanded = !root.overviewExpanded
        }
    }

    // The collapsed form.
    Item {
        id: collapsedForm
        objectName: "seasonHeaderCollapsed"
        visible: root.collapsed
        width: root.width
        height: Math.max(smallPoster.height, nameColumn.height, root.searchHeight) + 16
        SeasonPosterContextMenu {
            id: smallPoster
            x: root.sideMargin
            y: (collapsedForm.height - height) / 2
            width: root.smallPosterWidth
            imageUrl: root.posterUrl
            seasonId: root.seasonId
            seasonName: root.seasonName
            isAdmin: root.isAdmin
            changedAction: root.changedAction
        }
        Column {
            id: nameColumn
            x: smallPoster.x + smallPoster.width + 12
            y: (collapsedForm.height - height) / 2
            width: Math.max(0, root.width - x - root.sideMargin - root.searchWidth - 12)
            spacing: 2
            Text {
                objectName: "seasonHeaderCollapsedName"
                width: parent.width
                text: root.seasonName
                color: Theme.current.textPrimary
                font.pixelSize: Math.round(16 * Theme.textScale)
                font.weight: Font.DemiBold
                elide: Text.ElideRight
                maximumLineCount: 1
            }
            Text {
                objectName: "seasonHeaderCollapsedYear"
                visible: root.yearText !== ""
                text: root.yearText
                color: DarkContentScope.contentTextSecondary
                font.pixelSize: Math.round(12 * Theme.textScale)
            }
        }
    }
}

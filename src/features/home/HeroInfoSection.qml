import QtQuick
import QtQuick.Window
import Zirv.Ui
import Zirv.Home

// The shown item's title, facts, overview and detail button; each part
// rises into place after its own delay whenever the shown item changes.
Item {
    id: root
    objectName: "heroInfoSection"
    property HeroCarouselNotifier carousel
    signal tapped(var item)

    readonly property bool tv: ResponsiveUtils.tvMode
    readonly property int shown: carousel ? carousel.currentIndex : 0
    readonly property bool hasItems: !!carousel && carousel.count > 0
    readonly property string overview: hasItems ? carousel.overviewAt(shown) : ""
    // 0 to 1 over 1,500 ms, again from 0 for every shown item.
    property real progress: 1
    visible: hasItems
    implicitHeight: column.implicitHeight
    height: implicitHeight

    // The entrance plays again for every other item or index shown, not for
    // a publish that shows the same one (a single item's ticks); the first
    // one once the backdrop is there.
    readonly property string entryKey: hasItems ? carousel.idAt(shown) + "_" + shown : ""
    readonly property bool entering: !!carousel && carousel.pictureShown
    onEntryKeyChanged: if (entering) entrance.restart()
    onEnteringChanged: if (entering) entrance.restart()
    Component.onCompleted: if (entering) entrance.restart(); else progress = 0
    NumberAnimation {
        id: entrance
        target: root
        property: "progress"
        from: 0
        to: 1
        duration: 1500
    }
    // The part's value: its interval from delay/1500 to 1, eased out (quart).
    function part(delay) {
        const start = delay / 1500
        const t = Math.min(1, Math.max(0, (progress - start) / (1 - start)))
        return 1 - Math.pow(1 - t, 4)
    }

    Column {
        id: column
        width: parent.width
        ShadowText {
            id: heroTitlePart
            objectName: "heroTitle"
            readonly property real t: root.part(300)
            width: parent.width
            wrap: true
            maximumLineCount: 2
            text: root.hasItems ? root.carousel.titleAt(root.shown) : ""
            font.family: Theme.font.family
            font.pixelSize: 40
            font.weight: Font.Bold
            color: HeroPalette.text
            shadowColor: HeroPalette.shadow
            shadowBlur: 10
            shadowOffset: Qt.point(0, 2)
            height: implicitHeight
            opacity: t
            transform: Translate { y: 150 * (1 - heroTitlePart.t) }
        }
        Item { width: 1; height: root.tv ? 8 : 12 }
        ShadowText {
            id: heroFactsPart
            objectName: "heroFacts"
            readonly property real t: root.part(500)
            width: parent.width
            text: root.hasItems ? root.carousel.factsAt(root.shown) : ""
            font.family: Theme.font.family
            font.pixelSize: 16
            color: HeroPalette.facts
            shadowColor: HeroPalette.shadow
            shadowBlur: 6
            shadowOffset: Qt.point(0, 1)
            height: implicitHeight
            opacity: t
            transform: Translate { y: 150 * (1 - heroFactsPart.t) }
        }
        Item { width: 1; height: root.overview !== "" ? (root.tv ? 10 : 16) : 0 }
        ShadowText {
            id: heroOverviewPart
            objectName: "heroOverview"
            readonly property real t: root.part(700)
            visible: root.overview !== ""
            width: parent.width
            wrap: true
            maximumLineCount: root.tv ? 4 : 6
            lineHeight: root.tv ? 1.3 : 1.5
            text: root.overview
            font.family: Theme.font.family
            font.pixelSize: 15
            color: HeroPalette.overview
            shadowColor: HeroPalette.shadow
            shadowBlur: 6
            shadowOffset: Qt.point(0, 1)
            height: visible ? implicitHeight : 0
            opacity: t
            transform: Translate { y: 150 * (1 - heroOverviewPart.t) }
        }
        Item { width: 1; height: root.tv ? 16 : 24 }
        TvFocusHighlight {
            id: buttonFocus
            objectName: "heroDetailButton"
            readonly property real t: root.part(900)
            borderRadius: 8
            opacity: t
            transform: Translate { y: 150 * (1 - buttonFocus.t) }
            onPressed: root.tapped(root.carousel.itemAt(root.shown))
            Rectangle {
                readonly property bool inked: buttonFocus.focused && root.tv
                width: buttonRow.width + (root.tv ? 32 : 48)
                height: buttonRow.height + (root.tv ? 16 : 24)
                radius: root.tv ? 8 : height / 2
                color: inked ? HeroPalette.transparent : Theme.accentColor
                Row {
                    id: buttonRow
                    anchors.centerIn: parent
                    spacing: root.tv ? 6 : 8
                    AppIcon {
                        anchors.verticalCenter: parent.verticalCenter
                        name: "arrowForward"
                        size: root.tv ? 18 : 24
                        color: parent.parent.inked ? WidgetPalette.menuFocusedText : HeroPalette.text
                    }
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: qsTrId("commonViewDetails")
                        color: parent.parent.inked ? WidgetPalette.menuFocusedText : HeroPalette.text
                        font.family: Theme.font.family
                        font.pixelSize: root.tv ? 14 : 16
                        font.weight: Font.Medium
                    }
                }
                HoverHandler { cursorShape: Qt.PointingHandCursor }
                TapHandler { onTapped: root.tapped(root.carousel.itemAt(root.shown)) }
            }
        }
    }
}

import QtQuick
import QtQuick.Window
import Zirv.Ui
import Zirv.Home

// The hero layout of the home tab. Desktop, TV and tablet widths: a
// showcase as high as the tab (the backdrop, the shown item's information,
// the bars and the compact first slot) over the rows of slots 1 to 6. Phone
// widths: the banner over the rows of every slot. It drives the carousel:
// 8 s steps, held while the tab scrolls, swipes to the sides.
Item {
    id: root
    objectName: "heroContent"
    // HomeContentViewModel: the taps go through it.
    property var content
    property real topInset: 0
    property bool pullToRefresh: false
    signal openPage(string name, var args)

    readonly property bool phone: ResponsiveUtils.isMobile(Window.width)
    readonly property real scale: ResponsiveUtils.desktopScaleFactor(Window.width)
    readonly property bool backdrops: Backdrops.enabled
    readonly property real bottomRowHeight: 160 * scale + (ResponsiveUtils.tvMode ? 10 : 0)
    readonly property alias carousel: heroCarousel
    // Rows (not the showcase's picture) lie under a header floating over the tab.
    readonly property bool scrolledUnder: rows.scrolledUnder
    readonly property alias advance: heroAdvance

    HeroCarouselNotifier { id: heroCarousel; objectName: "heroCarousel" }
    HeroAutoAdvance {
        id: heroAdvance
        carousel: heroCarousel
        heroItems: AppScope.heroItems.items
    }
    HeroSectionModel { id: heroSection }

    // With backdrops off the tab has the page's colour (the showcase draws
    // the picture itself and it scrolls away with it).
    Rectangle {
        anchors.fill: parent
        visible: !root.phone && !root.backdrops
        color: Theme.darkBackground
    }
    // With backdrops on, the hero picture lies behind the list and stays.
    Loader {
        width: parent.width
        height: parent.height
        active: !root.phone && root.backdrops
        sourceComponent: HeroBackdropCarousel {
            carousel: heroCarousel
        }
    }

    StandardContent {
        id: rows
        anchors.fill: parent
        content: root.content
        topInset: root.phone ? root.topInset : 0
        pullToRefresh: root.pullToRefresh
        firstSlot: root.phone ? 0 : 1
        preparedBeyond: root.phone ? 0 : 800
        showcaseGap: 24
        coveredTop: root.topInset
        // The showcase's compact row and its title come under the header last.
        clearTop: root.phone ? 0 : Math.max(0, rows.height - root.bottomRowHeight - 48)
        showcase: root.phone ? banner : showcaseBox
        // A light theme over the backdrops: the rows are drawn dark.
        DarkContentScope.enabled: root.backdrops && Theme.isLightTheme
        onOpenPage: (name, args) => root.openPage(name, args)
        onScrolled: heroAdvance.scrolled()
    }

    Component {
        id: showcaseBox
        HeroSection {
            width: rows.width
            height: rows.height
            carousel: heroCarousel
            section: heroSection
            advance: heroAdvance
            backdrops: root.backdrops
            bottomRowHeight: root.bottomRowHeight
            onMediaTap: (item) => root.content.handleMediaTap(item)
            onOpenPage: (name, args) => root.openPage(name, args)
        }
    }
    Component {
        id: banner
        Column {
            objectName: "heroShowcase"
            width: rows.width
            Item { width: 1; height: 8 }
            MobileHeroBanner {
                width: parent.width
                carousel: heroCarousel
                onTapped: (item) => root.content.handleMediaTap(item)
            }
        }
    }
}

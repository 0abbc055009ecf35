import QtQuick
import QtQuick.Window
import Zirv.Ui
import Zirv.Home

// The desktop showcase: the backdrop (only while page backdrops are off;
// otherwise it lies behind the list), the information block, the bars and
// the compact first slot along the bottom. A fast horizontal drag moves the
// carousel.
Item {
    id: root
    objectName: "heroShowcase"
    property HeroCarouselNotifier carousel
    property HeroSectionModel section
    property HeroAutoAdvance advance
    property bool backdrops: false
    property real bottomRowHeight: 160
    signal mediaTap(var item)
    signal openPage(string name, var args)

    Loader {
        anchors.fill: parent
        active: !root.backdrops
        sourceComponent: HeroBackdropCarousel {
            carousel: root.carousel
        }
    }

    HeroInfoSection {
        x: 48
        width: parent.width - 96 - 64
        anchors.verticalCenter: parent.verticalCenter
        carousel: root.carousel
        onTapped: (item) => root.mediaTap(item)
    }

    CarouselIndicators {
        anchors.right: parent.right
        anchors.rightMargin: 32
        anchors.verticalCenter: parent.verticalCenter
        carousel: root.carousel
    }

    BottomSectionContent {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: root.bottomRowHeight
        section: root.section
        overBackdrop: root.backdrops
        onMediaTap: (item) => root.mediaTap(item)
        onOpenPage: (name, args) => root.openPage(name, args)
    }

    HoverHandler { cursorShape: Qt.PointingHandCursor }
    DragHandler {
        id: swipe
        target: null
        xAxis.enabled: true
        yAxis.enabled: false
        property real lastVelocity: 0
        onCentroidChanged: if (active) lastVelocity = centroid.velocity.x
        onActiveChanged: if (!active && root.advance) root.advance.swipe(lastVelocity)
    }
}

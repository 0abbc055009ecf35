import QtQuick
import Zirv.Home
import Zirv.Ui

Item {
    width: 800
    height: 600
    HeroCarouselNotifier {
        id: carousel
        objectName: "carousel"
    }
    CarouselIndicators {
        objectName: "indicators"
        anchors.right: parent.right
        anchors.rightMargin: 32
        anchors.verticalCenter: parent.verticalCenter
        carousel: carousel
    }
    MobileHeroBanner {
        objectName: "banner"
        width: 392
        carousel: carousel
    }
}

import QtQuick
import QtQuick.Window
import Zirv.Home
import Zirv.Ui

// The showcase's compact row along the bottom of the window, as tall as the
// showcase makes it.
Item {
    width: 1280
    height: 800
    BottomSectionContent {
        objectName: "bottomRow"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: 160 * ResponsiveUtils.desktopScaleFactor(Window.width)
                + (ResponsiveUtils.tvMode ? 10 : 0)
        section: HeroSectionModel {}
    }
}

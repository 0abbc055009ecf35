import QtQuick
import QtQuick.Window
import Zirv.Ui
import Zirv.Home

// The hero pictures as horizontal pages that follow the carousel, masked so
// that the lower third fades out (opaque down to 0.67 of the height). An
// item without a backdrop is a black page.
Item {
    id: root
    objectName: "heroBackdropCarousel"
    property HeroCarouselNotifier carousel
    readonly property alias pager: pager
    readonly property int pictureWidth: root.carousel
        ? root.carousel.pictureWidth(width, Screen.width, Screen.devicePixelRatio) : 0
    clip: true

    HeroPageFollower {
        id: follower
        carousel: root.carousel
        banner: false
        onJump: (page) => { move.stop(); pager.contentX = page * pager.width }
        onAnimate: (page, duration) => {
            move.stop()
            move.duration = duration
            move.to = page * pager.width
            move.start()
        }
    }

    ListView {
        id: pager
        anchors.fill: parent
        visible: root.carousel && root.carousel.count > 0
        orientation: ListView.Horizontal
        snapMode: ListView.SnapOneItem
        boundsBehavior: Flickable.StopAtBounds
        interactive: false
        model: root.carousel ? root.carousel.items : null
        onWidthChanged: if (root.carousel) contentX = root.carousel.currentIndex * width
        delegate: Rectangle {
            required property int index
            width: pager.width
            height: pager.height
            color: HeroPalette.page
            AppNetworkImage {
                anchors.fill: parent
                // Named once its picture is shown (the tour waits for it).
                objectName: status === Image.Ready ? "heroPictureReady" + index : ""
                readonly property bool settled: status === Image.Ready || status === Image.Error
                onSettledChanged: if (settled && root.carousel) root.carousel.pictureSettled(index)
                Component.onCompleted: if (settled && root.carousel) root.carousel.pictureSettled(index)
                visible: imageUrl !== ""
                imageUrl: root.carousel ? root.carousel.backdropUrlAt(index, root.pictureWidth) : ""
                memCacheWidth: root.pictureWidth
                fit: Image.PreserveAspectCrop
                placeholder: blackBox
                errorWidget: blackBox
            }
        }
        onMovementEnded: follower.pageReported(Math.round(contentX / Math.max(1, width)))
    }
    Component {
        id: blackBox
        Rectangle { color: HeroPalette.page }
    }

    NumberAnimation {
        id: move
        target: pager
        property: "contentX"
        easing.type: Easing.BezierSpline
        easing.bezierCurve: [0.15, 0.07, 0.0, 1.0, 1.0, 1.0]
        onStarted: follower.animationStarted()
        onStopped: follower.animationEnded()
    }

    ShaderEffectSource {
        id: texture
        anchors.fill: pager
        sourceItem: pager
        hideSource: true
        visible: false
    }
    FadeMask {
        objectName: "heroBackdropMask"
        anchors.fill: parent
        visible: pager.visible
        source: texture
        fadeStart: 0.67
    }
}

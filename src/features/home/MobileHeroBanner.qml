import QtQuick
import QtQuick.Window
import Zirv.Ui
import Zirv.Home

// The phone form of the hero: a swipeable row of rounded 16:9 cards, one per
// hero item, and a row of dots; both follow and move the shared carousel.
Item {
    id: root
    objectName: "mobileHeroBanner"
    property HeroCarouselNotifier carousel
    signal tapped(var item)

    readonly property real bannerHeight: carousel ? carousel.bannerHeight(Window.width > 0 ? Window.width : width) : 0
    readonly property bool hasItems: !!carousel && carousel.count > 0
    readonly property int pictureWidth: Math.ceil((Window.width > 0 ? Window.width : width) * Screen.devicePixelRatio)
    readonly property alias pager: pager
    implicitHeight: hasItems ? bannerHeight + 12 + dots.height : bannerHeight
    height: implicitHeight

    HeroPageFollower {
        id: follower
        carousel: root.carousel
        banner: true
        onJump: (page) => { move.stop(); pager.contentX = page * pager.width }
        onAnimate: (page, duration) => {
            move.stop()
            move.duration = duration
            move.to = page * pager.width
            move.start()
        }
    }
    NumberAnimation {
        id: move
        target: pager
        property: "contentX"
        easing.type: Easing.InOutQuad
        onStarted: follower.animationStarted()
        onStopped: follower.animationEnded()
    }

    ListView {
        id: pager
        width: parent.width
        height: root.bannerHeight
        visible: root.hasItems
        clip: true
        orientation: ListView.Horizontal
        snapMode: ListView.SnapOneItem
        boundsBehavior: Flickable.StopAtBounds
        model: root.carousel ? root.carousel.items : null
        onMovementEnded: follower.pageReported(Math.round(contentX / Math.max(1, width)))
        onWidthChanged: if (root.carousel) contentX = root.carousel.currentIndex * width
        delegate: Item {
            id: page
            required property int index
            width: pager.width
            height: pager.height
            SoftShadow {
                x: 16
                width: parent.width - 32
                height: parent.height
                radius: 16
                color: HeroPalette.cardShadow
                offsetY: 8
                blur: 20
            }
            Item {
                id: card
                objectName: "mobileHeroCard" + page.index
                x: 16
                width: parent.width - 32
                height: parent.height
                readonly property string tag: root.carousel.backdropTagAt(page.index)
                // The card's layers, drawn through the round corners below.
                Item {
                    id: layers
                    anchors.fill: parent
                    Rectangle { anchors.fill: parent; color: HeroPalette.bannerCard }
                    AppNetworkImage {
                        anchors.fill: parent
                        // Named once its picture is shown (the tour waits for it).
                        objectName: status === Image.Ready ? "heroPictureReady" + page.index : ""
                        visible: card.tag !== ""
                        imageUrl: root.carousel.backdropUrlAt(page.index, root.pictureWidth)
                        memCacheWidth: root.pictureWidth
                        fit: Image.PreserveAspectCrop
                        placeholder: greyBox
                        errorWidget: greyBox
                    }
                    Rectangle {
                        anchors.fill: parent
                        gradient: Gradient {
                            GradientStop { position: 0; color: HeroPalette.transparent }
                            GradientStop { position: 0.4; color: HeroPalette.transparent }
                            GradientStop { position: 1; color: HeroPalette.shade }
                        }
                    }
                    Column {
                        anchors.left: parent.left
                        anchors.right: parent.right
                        anchors.bottom: parent.bottom
                        anchors.margins: 16
                        spacing: 6
                        ShadowText {
                            objectName: "mobileHeroTitle"
                            width: parent.width
                            text: root.carousel.titleAt(page.index)
                            font.family: Theme.font.family
                            font.pixelSize: 24
                            font.weight: Font.Bold
                            color: HeroPalette.text
                            shadowColor: HeroPalette.bannerShadow
                            shadowBlur: 8
                            shadowOffset: Qt.point(0, 2)
                            height: implicitHeight
                        }
                        ShadowText {
                            objectName: "mobileHeroFacts"
                            width: parent.width
                            text: root.carousel.bannerFactsAt(page.index)
                            font.family: Theme.font.family
                            font.pixelSize: 13
                            color: HeroPalette.bannerFacts
                            shadowColor: HeroPalette.bannerShadow
                            shadowBlur: 6
                            shadowOffset: Qt.point(0, 1)
                            height: implicitHeight
                        }
                    }
                    Rectangle {
                        anchors.top: parent.top
                        anchors.right: parent.right
                        anchors.margins: 12
                        width: chipRow.width + 20
                        height: chipRow.height + 10
                        radius: 12
                        color: HeroPalette.chipFill
                        Row {
                            id: chipRow
                            anchors.centerIn: parent
                            spacing: 4
                            AppIcon {
                                anchors.verticalCenter: parent.verticalCenter
                                name: root.carousel.typeIconAt(page.index)
                                size: 14
                                color: HeroPalette.chipText
                            }
                            Text {
                                anchors.verticalCenter: parent.verticalCenter
                                text: root.carousel.typeLabelAt(page.index)
                                color: HeroPalette.chipText
                                font.family: Theme.font.family
                                font.pixelSize: 12
                            }
                        }
                    }
                }
                ShaderEffectSource {
                    id: cardTexture
                    anchors.fill: parent
                    sourceItem: layers
                    hideSource: true
                    visible: false
                }
                RoundedClip {
                    anchors.fill: parent
                    source: cardTexture
                    radius: 16
                }
                HoverHandler { cursorShape: Qt.PointingHandCursor }
                TapHandler { onTapped: root.tapped(root.carousel.itemAt(page.index)) }
            }
        }
    }
    Component {
        id: greyBox
        Rectangle { color: HeroPalette.bannerCard }
    }
    // With no items: an empty box of the banner's height.

    Row {
        id: dots
        objectName: "mobileHeroDots"
        visible: root.hasItems
        anchors.horizontalCenter: parent.horizontalCenter
        y: root.bannerHeight + 12
        height: 8
        Repeater {
            model: root.carousel ? root.carousel.count : 0
            delegate: Item {
                id: dot
                required property int index
                readonly property bool shown: root.carousel.currentIndex === index
                width: (shown ? 20 : 8) + 6
                height: 8
                Behavior on width { NumberAnimation { duration: 300; easing.type: Easing.InOutQuad } }
                Rectangle {
                    x: 3
                    width: parent.width - 6
                    height: 8
                    radius: 4
                    color: Theme.current.onSurface
                    opacity: dot.shown ? 1 : 0.4
                    Behavior on opacity { NumberAnimation { duration: 300; easing.type: Easing.InOutQuad } }
                }
                HoverHandler { cursorShape: Qt.PointingHandCursor }
                TapHandler { onTapped: root.carousel.goTo(dot.index) }
            }
        }
    }
}

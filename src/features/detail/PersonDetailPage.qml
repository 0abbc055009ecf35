import QtQuick
import QtQuick.Controls
import QtQuick.Window
import Zirv.Ui
import Zirv.Detail

// The page of one person: the header (portrait, name, birth date and place,
// age, rating), the biography under the four-line rule and the films and
// series by year, each of which opens its detail page. While the person
// loads a skeleton of the same shape shows; a failure shows the error view
// with Retry. The frame around it (header, drawer) is the route's.
FocusScope {
    id: page
    objectName: "personPage"
    focus: true

    property string personId
    readonly property alias viewModel: vm
    // The content (or the skeleton) is scrolled away from its top, for the
    // frame's header, which takes the page colour then.
    readonly property bool scrolled: !!body.item && body.item.contentY - body.item.originY > 0.5

    signal detailRequested(string itemId, var item)

    // Scrolls the content to its end (the tour's scrolled screen); false
    // while the person is not shown.
    function scrollToEnd() {
        const view = body.item
        if (vm.state !== "content" || !view)
            return false
        view.contentY = view.originY + Math.max(0, view.contentHeight - view.height)
        return true
    }

    PersonPageViewModel {
        id: vm
        objectName: "personPageViewModel"
        personId: page.personId
        windowWidth: page.width
        devicePixelRatio: Screen.devicePixelRatio
        onDetailRequested: (id, item) => page.detailRequested(id, item)
    }

    Loader {
        id: body
        anchors.fill: parent
        sourceComponent: vm.state === "content" ? content
                         : vm.state === "error" ? errorView : skeleton
    }

    // --- the content -------------------------------------------------------
    Component {
        id: content
        Flickable {
            objectName: "personContent"
            // What scrolls up stays below the frame's header and title bar.
            clip: true
            contentWidth: width
            contentHeight: column.height
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar {}

            Column {
                id: column
                width: parent.width

                // Header: portrait and text at the block's bottom edge.
                Item {
                    width: parent.width
                    height: vm.headerHeight
                    Row {
                        anchors.left: parent.left
                        anchors.right: parent.right
                        anchors.bottom: parent.bottom
                        anchors.leftMargin: vm.headerInset
                        anchors.rightMargin: vm.headerInset
                        spacing: vm.portraitGap

                        CardHoverOverlay {
                            id: portraitHover
                            width: vm.portraitWidth
                            height: vm.portraitWidth * 1.5
                            itemId: vm.personId
                            itemName: vm.name
                            itemType: "Person"
                            item: vm.personItem
                            showPlayButton: false
                            showPlayedButton: false
                            favoriteChangedAction: () => vm.personFavoriteChanged()

                            Item {
                                width: vm.portraitWidth
                                height: vm.portraitWidth * 1.5
                                SoftShadow {
                                    anchors.fill: portrait
                                    color: Qt.rgba(0, 0, 0, 0.4)
                                    radius: 8
                                    blur: 20
                                    spread: 5
                                }
                                Rectangle {
                                    id: portrait
                                    objectName: "personPortrait"
                                    width: vm.portraitWidth
                                    height: vm.portraitWidth * 1.5
                                    radius: 8
                                    color: Theme.darkElevatedSurface
                                    clip: true

                                    AppNetworkImage {
                                        anchors.fill: parent
                                        visible: vm.portraitUrl !== ""
                                        imageUrl: vm.portraitUrl
                                        memCacheWidth: Math.ceil(vm.portraitWidth * Screen.devicePixelRatio)
                                        placeholder: Component {
                                            Item {
                                                CircularSpinner {
                                                    anchors.centerIn: parent
                                                    width: 20
                                                    height: 20
                                                }
                                            }
                                        }
                                        errorWidget: Component {
                                            Item {
                                                AppIcon {
                                                    anchors.centerIn: parent
                                                    name: "person"
                                                    size: vm.portraitWidth * 0.5
                                                    color: Theme.darkTextSecondary
                                                }
                                            }
                                        }
                                    }
                                    AppIcon {
                                        objectName: "personPortraitIcon"
                                        anchors.centerIn: parent
                                        visible: vm.portraitUrl === ""
                                        name: "person"
                                        size: vm.portraitWidth * 0.5
                                        color: Theme.darkTextSecondary
                                    }
                                }
                            }
                        }

                        Column {
                            anchors.bottom: parent.bottom
                            width: parent.width - vm.portraitWidth - vm.portraitGap
                            spacing: 4

                            Text {
                                objectName: "personName"
                                width: parent.width
                                text: vm.name
                                color: DetailStyle.titleText
                                font.pixelSize: vm.phone ? 22 : 30
                                font.weight: Font.Bold
                                wrapMode: Text.Wrap
                                maximumLineCount: 2
                                elide: Text.ElideRight
                                bottomPadding: 4
                            }
                            PersonInfoRow {
                                objectName: "personBirthDate"
                                icon: "cake"
                                text: vm.birthDate
                            }
                            PersonInfoRow {
                                objectName: "personBirthPlace"
                                icon: "place"
                                text: vm.birthPlace
                            }
                            PersonInfoRow {
                                objectName: "personAge"
                                icon: "schedule"
                                text: vm.age
                            }
                            Row {
                                objectName: "personRating"
                                visible: vm.rating !== ""
                                topPadding: 8
                                spacing: 4
                                DetailIcon {
                                    kind: "star"
                                    color: DetailStyle.rating
                                    width: 18 * ResponsiveUtils.tvScale
                                    height: width
                                    anchors.verticalCenter: parent.verticalCenter
                                }
                                Text {
                                    text: vm.rating
                                    color: DetailStyle.titleText
                                    font.pixelSize: 18
                                    font.weight: Font.Medium
                                }
                            }
                        }
                    }
                }

                // Biography.
                Column {
                    objectName: "personBiography"
                    visible: vm.biography !== ""
                    x: vm.sideInset
                    width: parent.width - 2 * vm.sideInset
                    topPadding: 24
                    bottomPadding: 16
                    spacing: 8
                    Text {
                        text: qsTrId("metadataOverview")
                        color: DetailStyle.titleText
                        font.pixelSize: 18
                        font.weight: Font.DemiBold
                    }
                    DetailOverviewText {
                        objectName: "personBiographyText"
                        width: parent.width
                        text: vm.biography
                        maxLines: 4
                        expanded: vm.overviewExpanded
                        textColor: Theme.darkTextSecondary
                        fontSize: 14
                        fontWeight: Font.Normal
                        lineHeight: 1.6
                        onToggle: vm.overviewExpanded = !vm.overviewExpanded
                    }
                }

                // Filmography.
                Loader {
                    width: parent.width
                    active: vm.filmographyState !== "none"
                    sourceComponent: vm.filmographyState === "loading" ? filmographyLoading
                                                                       : filmography
                }

                Item {
                    width: 1
                    height: 32
                }
            }
        }
    }

    Component {
        id: filmography
        Column {
            objectName: "personFilmography"
            Text {
                x: vm.sideInset
                topPadding: 16
                bottomPadding: 12
                text: qsTrId("detailCast")
                color: DetailStyle.titleText
                font.pixelSize: 18
                font.weight: Font.DemiBold
            }
            Repeater {
                model: vm.yearGroups
                Column {
                    id: group
                    required property var modelData
                    width: parent.width
                    Row {
                        objectName: "personYear_" + group.modelData.year
                        x: vm.sideInset
                        topPadding: 16
                        bottomPadding: 8
                        spacing: 8
                        Rectangle {
                            width: 4
                            height: 20
                            radius: 2
                            color: Theme.accentColor
                            anchors.verticalCenter: parent.verticalCenter
                        }
                        Text {
                            text: group.modelData.label
                            color: DetailStyle.titleText
                            font.pixelSize: 16
                            font.weight: Font.DemiBold
                            anchors.verticalCenter: parent.verticalCenter
                        }
                        Text {
                            text: group.modelData.count
                            color: Theme.darkTextSecondary
                            font.pixelSize: 14
                            anchors.verticalCenter: parent.verticalCenter
                        }
                    }
                    ListView {
                        width: parent.width
                        height: vm.rowHeight
                        orientation: ListView.Horizontal
                        leftMargin: vm.rowInset
                        rightMargin: vm.rowInset
                        spacing: 12
                        clip: true
                        model: group.modelData.cards
                        delegate: MediaCard {
                            required property var modelData
                            preset: "poster"
                            cardWidth: vm.cardWidth
                            imageUrl: modelData.imageUrl
                            title: modelData.title
                            subtitle: modelData.subtitle
                            progress: modelData.progress
                            isPlayed: modelData.isPlayed
                            isFavorite: modelData.isFavorite
                            communityRating: modelData.communityRating
                            showRating: modelData.communityRating !== undefined
                                        && modelData.communityRating !== null
                            enableHoverActions: true
                            itemId: modelData.itemId
                            itemType: modelData.itemType
                            seriesId: modelData.seriesId
                            item: modelData.item
                            tapAction: () => vm.openItem(modelData.itemId)
                            favoriteChangedAction: () => vm.filmographyChanged()
                            playedChangedAction: () => vm.filmographyChanged()
                        }
                    }
                }
            }
        }
    }

    Component {
        id: filmographyLoading
        ShimmerLoading {
            objectName: "personFilmographyLoading"
            width: parent ? parent.width : 0
            height: vm.rowHeight + 48
            Row {
                x: vm.rowInset
                y: 48
                spacing: 12
                Repeater {
                    model: 5
                    PosterCardShimmer { cardWidth: vm.cardWidth }
                }
            }
        }
    }

    // --- the skeleton -----------------------------------------------------
    Component {
        id: skeleton
        Flickable {
            objectName: "personSkeleton"
            clip: true
            contentWidth: width
            contentHeight: skeletonColumn.height
            boundsBehavior: Flickable.DragOverBounds
            ShimmerLoading {
                width: parent.width
                height: skeletonColumn.height
                Column {
                    id: skeletonColumn
                    width: parent.width
                    Item {
                        width: parent.width
                        height: vm.headerHeight
                        Row {
                            anchors.left: parent.left
                            anchors.bottom: parent.bottom
                            anchors.leftMargin: vm.headerInset
                            spacing: vm.portraitGap
                            Rectangle {
                                width: vm.portraitWidth
                                height: vm.portraitWidth * 1.5
                                radius: 8
                                color: Theme.darkElevatedSurface
                            }
                            Column {
                                anchors.bottom: parent.bottom
                                Repeater {
                                    // Width, height and the gap after each bar.
                                    model: [[180, 20, 12], [120, 14, 8], [140, 14, 8],
                                            [80, 14, 12], [60, 16, 0]]
                                    Item {
                                        required property var modelData
                                        width: modelData[0]
                                        height: modelData[1] + modelData[2]
                                        Rectangle {
                                            width: parent.modelData[0]
                                            height: parent.modelData[1]
                                            radius: 4
                                            color: Theme.darkElevatedSurface
                                        }
                                    }
                                }
                            }
                        }
                    }
                    Column {
                        x: vm.sideInset
                        width: parent.width - 2 * vm.sideInset
                        topPadding: 24
                        bottomPadding: 16
                        spacing: 8
                        Rectangle { width: 80; height: 20; radius: 4; color: Theme.darkElevatedSurface }
                        Rectangle { width: parent.width; height: 14; radius: 4; color: Theme.darkElevatedSurface }
                        Rectangle { width: parent.width; height: 14; radius: 4; color: Theme.darkElevatedSurface }
                        Rectangle { width: 200; height: 14; radius: 4; color: Theme.darkElevatedSurface }
                    }
                    Item {
                        width: parent.width
                        height: 48
                        Rectangle {
                            x: vm.sideInset
                            y: 16
                            width: 100
                            height: 20
                            radius: 4
                            color: Theme.darkElevatedSurface
                        }
                    }
                    Row {
                        x: vm.rowInset
                        spacing: 12
                        Repeater {
                            model: 5
                            PosterCardShimmer { cardWidth: vm.cardWidth }
                        }
                    }
                    Item {
                        width: 1
                        height: 32
                    }
                }
            }
        }
    }

    // --- the error view ---------------------------------------------------
    Component {
        id: errorView
        Item {
            objectName: "personError"
            Column {
                anchors.centerIn: parent
                width: Math.min(parent.width - 32, 480)
                spacing: 16
                AppIcon {
                    anchors.horizontalCenter: parent.horizontalCenter
                    name: "error"
                    size: 48
                    color: Theme.current.error
                }
                Text {
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    text: vm.errorText
                    color: Theme.current.error
                }
                Button {
                    objectName: "personRetry"
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: qsTrId("playerRetry")
                    onClicked: vm.retry()
                }
            }
        }
    }

    component PersonInfoRow: Row {
        property string icon
        property alias text: label.text
        visible: text !== ""
        spacing: 6
        AppIcon {
            anchors.verticalCenter: parent.verticalCenter
            name: parent.icon
            size: vm.infoIconSize
            color: Theme.darkTextSecondary
        }
        Text {
            id: label
            color: Theme.darkTextSecondary
            font.pixelSize: 14
            elide: Text.ElideRight
        }
    }
}

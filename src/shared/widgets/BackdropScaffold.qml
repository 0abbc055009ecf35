import QtQuick
import Zirv.Ui

// The page background of the main pages: the page (the scaffold's children)
// over the active theme's background, the rotating backdrop picture, or a
// plain fill, as BackdropPlan decides from the theme, `loadBackdrops` and the
// backdrop switch. With `loadBackdrops` on it asks for backdrops of
// `itemTypes` once its first frame is drawn; turning the switch on asks again.
Item {
    id: root

    default property alias page: pageArea.data
    property var itemTypes: []
    property bool loadBackdrops: false

    // Keeps the backdrop state (and its rotation) while the page is shown.
    BackdropLease {}

    BackdropScaffoldLoader {
        objectName: "backdropLoader"
        backdrops: Backdrops
        loadBackdrops: root.loadBackdrops
        itemTypes: root.itemTypes
    }

    BackdropPlan {
        id: plan
        loadBackdrops: root.loadBackdrops
        backdropsEnabled: Backdrops.enabled
    }

    Loader {
        objectName: "backdropBackground"
        anchors.fill: parent
        active: !plan.pageAlone
        sourceComponent: Item {
            BackdropWidget {
                objectName: "backdropPictures"
                anchors.fill: parent
                visible: plan.showBackdrop && Backdrops.images.length > 0
            }
            ThemeBackground {
                objectName: "backdropThemeBackground"
                anchors.fill: parent
                kind: plan.themeBackground
                opacity: plan.themeBackgroundOpacity
                visible: plan.themeBackground !== "none"
            }
            Rectangle {
                objectName: "backdropPageFill"
                anchors.fill: parent
                color: Theme.darkBackground
                visible: plan.showPageFill
            }
        }
    }

    Item {
        id: pageArea
        objectName: "backdropPageArea"
        anchors.fill: parent
    }
}

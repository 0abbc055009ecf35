import QtQuick
import QtQuick.Window
import Zirv.Ui
import Zirv.Detail

// The top of the mobile layout: on phone-wide space with the poster-as-
// background setting on, the poster background in the poster's colour;
// otherwise the item's backdrop with the title block over its lower edge.
Item {
    id: root
    objectName: "detailBackdropSection"

    property DetailPageViewModel page
    readonly property bool compact: width < 600
    readonly property bool posterBackground: page && page.usePosterAsDetailBackground && compact

    implicitHeight: loader.item ? loader.item.implicitHeight : 0
    height: implicitHeight

    Loader {
        id: loader
        width: root.width
        sourceComponent: root.posterBackground ? posterSection : backdropSection
    }
    Component {
        id: backdropSection
        DetailBackdropPicture {
            page: root.page
            compact: root.compact
        }
    }
    Component {
        id: posterSection
        DetailPosterBackground {
            page: root.page
        }
    }
}

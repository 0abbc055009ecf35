import QtQuick
import QtQuick.Window
import Zirv.Ui
import Zirv.Home

// The libraries row: its title opens the my-media page, a tile its library.
// Drawn also when the list is empty (the title over an empty row).
Item {
    id: root
    objectName: "myMediaSection"
    property var libraries
    property bool buttonForm: false
    signal titleTapped()
    signal libraryTapped(var library)

    readonly property bool phone: ResponsiveUtils.isMobile(Window.width)
    readonly property real scale: phone ? 1 : ResponsiveUtils.desktopScaleFactor(Window.width)
    readonly property real cardWidth: phone ? 180 : 235 * scale
    readonly property real rowHeight: buttonForm ? (phone ? 80 : 100 * scale)
                                                 : ResponsiveUtils.tvMode ? 194 * scale
                                                 : phone ? 140 : 170 * scale
    width: parent ? parent.width : 0
    implicitHeight: column.implicitHeight

    Column {
        id: column
        width: parent.width
        HomeSectionTitle {
            text: qsTrId("homeMyMedia")
            tappable: true
            onTapped: root.titleTapped()
        }
        HorizontalScrollableSection {
            width: parent.width
            rowHeight: root.rowHeight
            scrollAmount: 705
            arrowCenter: root.phone ? 52 : 66 * root.scale
            tvExtraHeight: true
            model: root.libraries
            delegate: PlainCard {
                required property int index
                readonly property var libraryValue: HomeCards.entryAt(root.libraries, index)
                objectName: "libraryCard" + index
                entry: libraryValue
                cardWidth: root.cardWidth
                aspect: 16 / 9
                canPlay: false
                imageUrl: HomeCards.libraryImage(libraryValue)
                onTapped: root.libraryTapped(libraryValue)
            }
        }
        Item { width: 1; height: 24 }
    }
}

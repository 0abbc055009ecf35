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
    // The title's tap (the automation channel calls it).
    function openMyMedia() {
        root.titleTapped()
        return true
    }

    readonly property bool phone: ResponsiveUtils.isMobile(Window.width)
    readonly property real scale: phone ? 1 : ResponsiveUtils.desktopScaleFactor(Window.width)
    readonly property real rowHeight: buttonForm ? (phone ? 80 : 100 * scale)
                                                 : ResponsiveUtils.tvMode ? 194 * scale
                                                 : phone ? 140 : 170 * scale
    width: parent ? parent.width : 0
    implicitHeight: column.implicitHeight

    Column {
        id: column
        width: parent.width
        SectionTitle {
            title: qsTrId("homeMyMedia")
            chevron: true
            tapAction: function() { root.titleTapped() }
        }
        HorizontalScrollableSection {
            width: parent.width
            rowHeight: root.rowHeight
            scrollAmount: 705
            arrowCenter: root.phone ? 52 : 66 * root.scale
            tvExtraHeight: true
            model: root.libraries
            delegate: HomeMediaCard {
                required property int index
                objectName: "libraryCard" + index
                entry: HomeCards.entryAt(root.libraries, index)
                card: "library"
                compact: root.phone
                scaleFactor: root.scale
                // The button form's low row: smaller tiles, the name under each.
                rowHeight: root.rowHeight
                onTapped: (entry) => root.libraryTapped(entry)
            }
        }
        Item { width: 1; height: 24 }
    }
}

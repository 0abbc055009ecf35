import QtQuick
import QtQuick.Window
import Zirv.Ui
import Zirv.Detail

// A season poster with the administrator's menu: a long press (phone) or a
// right click (wider windows) opens "Edit Images" and "Edit Metadata"; for
// anyone else nothing happens. `changedAction` runs after a saved edit.
SeasonPoster {
    id: root
    objectName: "seasonPosterMenu"

    property string seasonId
    property string seasonName
    property bool isAdmin: false
    property var changedAction: null
    readonly property bool phone: ResponsiveUtils.isMobile(Window.width > 0 ? Window.width : 1280)

    Component {
        id: menuComponent
        SeasonContextMenu {}
    }

    // Opens the menu at `position` (a window point, or none); false when not allowed.
    function showMenu(position) {
        if (!root.isAdmin)
            return false
        ZirvPopup.show(menuComponent, root, {
            variant: "menu", triggerPosition: position, objectName: "seasonContextMenu",
            properties: { seasonId: root.seasonId, seasonName: root.seasonName, context: root,
                          changedAction: root.changedAction }
        })
        return true
    }

    MouseArea {
        objectName: "seasonPosterArea"
        anchors.fill: parent
        acceptedButtons: root.phone ? Qt.LeftButton : Qt.RightButton
        cursorShape: root.phone ? Qt.ArrowCursor : Qt.PointingHandCursor
        onPressAndHold: {
            if (root.phone)
                root.showMenu(Qt.point(0, 0))
        }
        onReleased: (mouse) => {
            if (!root.phone && mouse.button === Qt.RightButton)
                root.showMenu(mapToItem(null, mouse.x, mouse.y))
        }
    }
}

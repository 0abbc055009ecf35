import QtQuick
import Zirv.Ui
import Zirv.Frame

// A settings tile's surface until the settings cards come: a rounded card
// of the raised surface colour around its content.
Rectangle {
    id: root
    objectName: "settingsCard"
    default property alias content: holder.data
    implicitWidth: holder.childrenRect.width
    implicitHeight: holder.childrenRect.height
    radius: 12
    color: Theme.darkElevatedSurface
    Item {
        id: holder
        anchors.fill: parent
    }
}

import QtQuick
import Zirv.Ui

// A plain card: the full available width (unless told otherwise) on the
// elevated surface, corner radius 12, with `padding` around its content.
Rectangle {
    id: root
    objectName: "settingsCard"

    default property alias content: holder.data
    property real padding: 0

    implicitWidth: parent ? parent.width : holder.childrenRect.width + 2 * padding
    implicitHeight: holder.childrenRect.height + 2 * padding
    radius: 12
    color: Theme.darkElevatedSurface

    Item {
        id: holder
        anchors.fill: parent
        anchors.margins: root.padding
    }
}

import QtQuick
import Zirv.Ui

// A plain card of the full width (the elevated surface, radius 12) around
// its child, with the given inner padding.
Rectangle {
    id: root

    default property Item child
    property real padding: 0

    implicitWidth: parent ? parent.width : (child ? child.implicitWidth : 0) + 2 * padding
    implicitHeight: (child ? child.implicitHeight : 0) + 2 * padding
    radius: 12
    color: Theme.darkElevatedSurface
    onChildChanged: if (child) {
        child.parent = root
        child.x = Qt.binding(() => root.padding)
        child.y = Qt.binding(() => root.padding)
        child.width = Qt.binding(() => root.width - 2 * root.padding)
    }
}

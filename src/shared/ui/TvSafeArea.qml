import QtQuick
import Zirv.Ui

// Keeps the child 60 logical pixels away from every edge in TV mode, and
// adds nothing otherwise. The child fills what is left.
Item {
    id: root

    default property Item child
    readonly property real inset: ResponsiveUtils.tvSafePadding

    implicitWidth: (child ? child.implicitWidth : 0) + 2 * inset
    implicitHeight: (child ? child.implicitHeight : 0) + 2 * inset

    onChildChanged: {
        if (!child)
            return
        child.parent = root
        child.anchors.fill = root
        child.anchors.margins = Qt.binding(() => root.inset)
    }
}

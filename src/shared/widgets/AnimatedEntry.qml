import QtQuick

// Pops a newly inserted child in: scaled about its centre with an
// ease-out-back curve and faded in with an ease-in curve over `duration`.
// It plays when built with `animate` on and whenever `animate` turns on
// again; setting it on while it is on already replays nothing. When done,
// the child is drawn unchanged.
Item {
    id: root

    default property Item child
    property bool animate: false
    property int duration: 400
    readonly property bool running: entry.running
    // How often the entry has played (for tests).
    property int plays: 0

    implicitWidth: child ? child.implicitWidth : 0
    implicitHeight: child ? child.implicitHeight : 0

    function play() {
        entry.stop()
        holder.scale = 0
        holder.opacity = 0
        plays += 1
        entry.start()
    }

    onChildChanged: {
        if (!child)
            return
        child.parent = holder
        child.width = Qt.binding(() => holder.width)
        child.height = Qt.binding(() => holder.height)
    }
    property bool _built: false
    onAnimateChanged: if (_built && animate) play()
    Component.onCompleted: {
        _built = true
        if (animate)
            play()
    }

    Item {
        id: holder
        anchors.fill: parent
        transformOrigin: Item.Center
    }

    ParallelAnimation {
        id: entry
        NumberAnimation {
            target: holder
            property: "scale"
            from: 0
            to: 1
            duration: root.duration
            easing.type: Easing.OutBack
        }
        NumberAnimation {
            target: holder
            property: "opacity"
            from: 0
            to: 1
            duration: root.duration
            easing.type: Easing.InQuad
        }
        onFinished: {
            holder.scale = 1
            holder.opacity = 1
        }
    }
}

import QtQuick
import Zirv.Ui
import Zirv.Frame

// After the product word: a ring while an update downloads (filling with
// the progress) or is paused (turning), else a red download icon while the
// feed names a newer release, else nothing. A tap opens the update dialog
// with the latest release, when one is known.
Item {
    id: root
    objectName: "updateBadge"

    readonly property string phase: FrameState.updatePhase
    readonly property bool downloading: phase === "downloading" || phase === "paused"
    readonly property bool shown: downloading || FrameState.hasRelease

    function openUpdateDialog() {
        if (!FrameState.hasRelease)
            return
        ZirvPopup.show(dialogComponent, root, {
            width: 400,
            objectName: "updateDialogSurface",
            properties: { release: FrameState.release }
        })
    }

    visible: shown
    implicitWidth: shown ? 24 : 0
    implicitHeight: 20

    Component {
        id: dialogComponent
        UpdateDialog {}
    }

    FrameProgressRing {
        objectName: "updateRing"
        x: 4
        size: 20
        strokeWidth: 2
        color: FrameRules.danger
        visible: root.downloading
        indeterminate: root.phase === "paused"
        value: FrameState.updateProgress
    }
    FrameIcon {
        x: 4
        name: "download"
        size: 20
        color: FrameRules.danger
        visible: !root.downloading && FrameState.hasRelease
    }
    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: root.openUpdateDialog()
    }
}

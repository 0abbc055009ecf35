import QtQuick
import QtQuick.Controls
import Zirv.Ui
import Zirv.Frame

// After the product word: a ring while an update downloads (filling with
// the progress) or is paused (turning), else a red download icon while the
// feed names a newer release, else nothing. A tap asks for the update dialog.
Item {
    id: root
    objectName: "updateBadge"

    readonly property string phase: FrameState.updatePhase
    readonly property bool downloading: phase === "downloading" || phase === "paused"
    readonly property bool shown: downloading || FrameState.hasRelease

    signal openUpdateDialog()

    visible: shown
    implicitWidth: shown ? 24 : 0
    implicitHeight: 20

    BusyIndicator {
        x: 4
        width: 20
        height: 20
        visible: root.downloading
        running: root.phase === "paused"
    }
    ProgressBar {
        x: 4
        anchors.verticalCenter: parent.verticalCenter
        width: 20
        visible: root.phase === "downloading"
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

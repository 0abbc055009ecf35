import QtQuick
import Zirv.Ui
import Zirv.Player

// The audio tracks of the playing version, a check on the selected one; a
// text when there are none.
Item {
    id: root
    objectName: "audioTrackContent"

    property var presenter: null
    readonly property var rows: presenter ? presenter.audioRows : []

    implicitWidth: rows.length === 0 ? empty.implicitWidth + 32 : 280
    implicitHeight: rows.length === 0 ? empty.implicitHeight + 32 : column.implicitHeight
    width: implicitWidth
    height: implicitHeight

    Text {
        id: empty
        objectName: "audioEmpty"
        visible: root.rows.length === 0
        anchors.centerIn: parent
        text: qsTrId("playerNoAudioTrack")
        color: Theme.darkTextSecondary
    }

    Column {
        id: column
        objectName: "audioList"
        width: parent.width
        Repeater {
            model: root.rows
            ZirvPopupMenuItem {
                required property var modelData
                objectName: "audioRow_" + modelData.index
                width: column.width
                label: modelData.label
                icon: modelData.selected ? "check" : ""
                iconColor: PanelStyle.selectedRow
                autofocus: modelData.selected
                action: () => root.presenter.chooseAudioTrack(modelData.index)
            }
        }
    }
}

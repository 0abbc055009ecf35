import QtQuick
import Zirv.Ui
import Zirv.Player

// The subtitle streams of the playing version ("Off" first), a check on the
// selected one, and the way to the subtitle search.
Item {
    id: root

    property var presenter: null
    property bool inDrawer: false
    readonly property var rows: presenter ? presenter.subtitleRows : []

    implicitWidth: 280
    implicitHeight: column.implicitHeight
    width: implicitWidth
    height: implicitHeight

    Column {
        id: column
        objectName: "subtitleList"
        width: parent.width
        Repeater {
            model: root.rows
            ZirvPopupMenuItem {
                required property var modelData
                objectName: "subtitleRow_" + modelData.index
                width: column.width
                label: modelData.label
                icon: modelData.selected ? "check" : ""
                iconColor: PanelStyle.selectedRow
                autofocus: modelData.selected
                action: () => root.presenter.chooseSubtitle(modelData.index)
            }
        }
        ZirvPopupMenuItem {
            objectName: "subtitleSearchRow"
            width: column.width
            label: qsTrId("searchSubtitle")
            icon: "search"
            action: () => root.presenter.openSubtitleSearch()
        }
    }
}

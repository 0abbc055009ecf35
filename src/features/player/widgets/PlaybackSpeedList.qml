import QtQuick
import Zirv.Ui
import Zirv.Player

// The eight speeds: menu rows with a check on the current one (desktop and
// mobile), or a wrap of focusable buttons (TV), the current one (else the
// first) taking the focus.
Item {
    id: root
    objectName: "playbackSpeedList"

    property var presenter: null
    property bool closeOnSelect: true
    readonly property bool tv: ResponsiveUtils.tvMode
    readonly property real s: tv ? 1.25 : 1
    readonly property var rows: presenter ? presenter.speedRows : []

    implicitWidth: tv ? flow.width : 180
    implicitHeight: tv ? flow.implicitHeight : column.implicitHeight
    width: implicitWidth
    height: implicitHeight

    Column {
        id: column
        objectName: "speedList"
        visible: !root.tv
        width: parent.width
        Repeater {
            model: root.tv ? [] : root.rows
            ZirvPopupMenuItem {
                required property var modelData
                objectName: "speedRow_" + modelData.label
                width: column.width
                label: modelData.label
                icon: modelData.selected ? "check" : ""
                iconColor: PanelStyle.selectedRow
                autofocus: modelData.selected
                action: () => root.presenter.chooseSpeed(modelData.speed)
            }
        }
    }

    Flow {
        id: flow
        objectName: "speedButtons"
        visible: root.tv
        width: Math.min(8 * (64 + 8) * root.s, 560 * root.s)
        spacing: 8 * root.s
        Repeater {
            model: root.tv ? root.rows : []
            TvFocusableButton {
                id: speedButton
                required property var modelData
                required property int index
                objectName: "speedButton_" + modelData.label
                borderRadius: 4
                minWidth: 64
                padding: 12
                autofocus: index === root.presenter.speedFocusIndex
                onTap: root.presenter.chooseSpeed(modelData.speed)
                Text {
                    text: modelData.label
                    horizontalAlignment: Text.AlignHCenter
                    font.pixelSize: 14 * root.s
                    font.weight: modelData.selected ? Font.DemiBold : Font.Normal
                    color: speedButton.focused ? PanelStyle.focusedText
                         : modelData.selected ? PanelStyle.selectedRow : Theme.darkTextSecondary
                }
            }
        }
    }
}

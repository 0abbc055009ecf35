import QtQuick
import Zirv.Ui
import Zirv.Auth

// One of the login page's secondary actions: a grey icon and a small label.
// In TV mode it sits in a round focus highlight; Enter or Select runs it.
TvFocusHighlight {
    id: action

    property string icon
    property string label

    signal triggered()

    borderRadius: 20
    padding: 4
    onPressed: action.triggered()

    Rectangle {
        width: row.implicitWidth + 16
        height: Math.max(36, row.implicitHeight + 12)
        radius: height / 2
        color: tapper.pressed ? Theme.current.focus
             : hover.hovered && !action.focusPoint.tvMode ? Theme.current.hover : "transparent"

        Row {
            id: row
            anchors.centerIn: parent
            spacing: 6
            AuthIcon {
                anchors.verticalCenter: parent.verticalCenter
                name: action.icon
                size: 18
                color: action.focused ? AuthStyle.focusedInk : AuthStyle.grey
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: action.label
                font.family: Theme.font.family
                font.pixelSize: 13 * Theme.textScale
                color: action.focused ? AuthStyle.focusedInk : AuthStyle.grey
            }
        }
        TapHandler {
            id: tapper
            onTapped: action.triggered()
        }
        HoverHandler {
            id: hover
            cursorShape: Qt.PointingHandCursor
        }
    }
}

import QtQuick
import QtQuick.Controls
import Zirv.Ui
import Zirv.Frame

// An icon button of the header and the drawer. Desktop: a round hover shade
// and a tooltip; TV: a focus highlight with corners of radius 20 whose focused
// icon turns dark. A tap (or Enter on the focused highlight) runs `clicked`.
Item {
    id: root

    property string icon
    property real iconSize: 24
    property color color: FrameRules.headerIcon
    property string tooltip
    property bool autofocus: false
    readonly property bool tv: ResponsiveUtils.tvMode
    readonly property alias focusPoint: highlight.focusPoint
    readonly property bool focused: highlight.focused

    signal clicked()

    implicitWidth: tv ? iconSize + 16 : iconSize + 16
    implicitHeight: implicitWidth

    TvFocusHighlight {
        id: highlight
        anchors.centerIn: parent
        borderRadius: 20
        padding: 8
        autofocus: root.autofocus
        onPressed: root.clicked()

        FrameIcon {
            name: root.icon
            size: root.iconSize
            width: root.iconSize
            height: root.iconSize
            color: highlight.focused ? FrameRules.focusedInk : root.color
        }
    }

    Rectangle {
        anchors.fill: parent
        radius: width / 2
        color: Theme.current.hover
        visible: !root.tv && mouse.containsMouse
        z: -1
    }

    MouseArea {
        id: mouse
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: root.clicked()
    }

    ToolTip.visible: !tv && tooltip !== "" && mouse.containsMouse
    ToolTip.text: tooltip
    ToolTip.delay: Theme.current.tooltipWaitMs
}

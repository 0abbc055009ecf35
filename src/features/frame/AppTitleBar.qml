import QtQuick
import QtQuick.Controls
import Zirv.Ui
import Zirv.Frame

// The main window's own title bar: a strip that moves the window when
// dragged and the minimise, maximise or restore and close buttons. Nothing
// in TV mode.
Item {
    id: bar
    objectName: "appTitleBar"

    property bool overDarkContent: false
    readonly property bool tv: ResponsiveUtils.tvMode
    readonly property color iconColor: overDarkContent ? FrameRules.headerIconOverDark
                                                       : FrameRules.titleBarIconPlain
    readonly property color hoverColor: overDarkContent ? FrameRules.titleBarHoverOverDark
                                                        : FrameRules.titleBarHoverPlain

    visible: !tv
    implicitHeight: tv ? 0 : 32

    TitleBarViewModel {
        id: window
    }

    MouseArea {
        anchors.left: parent.left
        anchors.right: buttons.left
        height: parent.height
        onPressed: WindowFacility.startDrag()
        onDoubleClicked: window.toggleMaximized()
    }

    Row {
        id: buttons
        anchors.right: parent.right
        height: parent.height

        WindowButton {
            objectName: "windowMinimize"
            icon: "minimize"
            tooltip: qsTrId("windowMinimize")
            onClicked: window.minimize()
        }
        WindowButton {
            objectName: "windowMaximize"
            icon: window.maximized ? "restore" : "maximize"
            tooltip: window.maximized ? qsTrId("windowRestore") : qsTrId("windowMaximize")
            onClicked: window.toggleMaximized()
        }
        WindowButton {
            objectName: "windowClose"
            icon: "close"
            tooltip: qsTrId("windowClose")
            hoverFill: FrameRules.closeHover
            onClicked: window.close()
        }
    }

    component WindowButton: Rectangle {
        id: button
        property string icon
        property string tooltip
        property color hoverFill: bar.hoverColor
        signal clicked()
        width: 46
        height: 32
        color: area.containsMouse ? hoverFill : "transparent"
        FrameIcon {
            anchors.centerIn: parent
            name: button.icon
            size: 16
            color: bar.iconColor
        }
        MouseArea {
            id: area
            anchors.fill: parent
            hoverEnabled: true
            cursorShape: Qt.PointingHandCursor
            onClicked: button.clicked()
        }
        // After the pointer rested 500 ms, 30 px below the button's middle.
        ToolTip {
            parent: button
            visible: area.containsMouse && button.tooltip !== ""
            delay: 500
            text: button.tooltip
            x: (button.width - width) / 2
            y: button.height / 2 + 30
        }
    }
}

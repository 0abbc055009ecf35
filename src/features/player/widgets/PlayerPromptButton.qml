import QtQuick
import Zirv.Player
import Zirv.Ui

// A prompt's button: a focusable button whose label is dark while it holds
// the keyboard focus (the focused background is light in TV mode).
TvFocusableButton {
    id: root

    property string text
    property bool mobile: false
    property int weight: 400
    readonly property alias label: label
    // The prompt's primary button: it takes the TV focus whenever the
    // prompt shows, not only when it is made (the prompts are made once
    // and shown many times).
    property bool focusWhenShown: false

    function _takeFocus() {
        if (focusWhenShown && visible && focusPoint.tvMode)
            focusPoint.forceActiveFocus()
    }
    onVisibleChanged: _takeFocus()
    Component.onCompleted: _takeFocus()

    borderRadius: 8
    padding: 8
    minWidth: 0
    minHeight: 0

    Item {
        implicitWidth: label.implicitWidth + 24
        implicitHeight: label.implicitHeight + 12
        width: implicitWidth
        height: implicitHeight
        Text {
            id: label
            anchors.centerIn: parent
            text: root.text
            color: root.focused ? PlayerControlRules.focusedContent : PlayerControlRules.white
            font.family: Theme.font.family
            font.pixelSize: root.mobile ? 13 : 14
            font.weight: root.weight
        }
        HoverHandler { cursorShape: Qt.PointingHandCursor }
    }
}

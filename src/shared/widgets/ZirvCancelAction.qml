import QtQuick
import Zirv.Ui

// The secondary action of a dialog: a text button labelled `label`, else
// "Cancel" from the catalogue.
Item {
    id: root

    property string label
    property bool autofocus: false
    readonly property alias focusPoint: highlight.focusPoint

    signal triggered()

    implicitWidth: highlight.implicitWidth
    implicitHeight: highlight.implicitHeight

    TvFocusHighlight {
        id: highlight
        borderRadius: 8
        autofocus: root.autofocus
        onPressed: root.triggered()

        Rectangle {
            id: button
            objectName: "cancelButton"
            readonly property var kind: Theme.current.textButton
            width: Math.max(64, labelText.implicitWidth + 2 * kind.paddingH)
            height: Math.max(40, labelText.implicitHeight + 2 * kind.paddingV)
            radius: kind.radius
            color: tapper.pressed ? Theme.current.focus
                                  : hover.hovered ? Theme.current.hover : "transparent"

            Text {
                id: labelText
                anchors.centerIn: parent
                text: root.label !== "" ? root.label : qsTrId("commonCancel")
                font.family: Theme.font.family
                font.pixelSize: 14 * Theme.textScale
                font.weight: 500
                color: highlight.focused ? WidgetPalette.menuFocusedText : button.kind.foreground
            }
            TapHandler {
                id: tapper
                onTapped: root.triggered()
            }
            HoverHandler {
                id: hover
                cursorShape: Qt.PointingHandCursor
            }
        }
    }
}

import QtQuick
import Zirv.Ui
import Zirv.Detail

// The play button of the action rows: the play icon in white on the accent
// colour with the label beside it; `size` is its height, `iconSize` the icon's.
// Focused in TV mode, the highlight shows through and icon and label turn dark.
Item {
    id: root

    property string label
    property real size: 38
    property real iconSize: 20
    property bool busy: false

    readonly property bool focused: focusFrame.focused
    readonly property alias focusPoint: focusFrame.focusPoint

    signal clicked()

    implicitWidth: focusFrame.implicitWidth
    implicitHeight: focusFrame.implicitHeight

    TvFocusHighlight {
        id: focusFrame
        borderRadius: root.size / 2
        onPressed: root.clicked()

        Rectangle {
            objectName: "detailPlayButton"
            width: row.implicitWidth + root.size * 0.9
            height: root.size
            radius: height / 2
            color: root.focused ? "transparent" : Theme.accentColor
            opacity: root.busy ? 0.7 : 1

            Row {
                id: row
                anchors.centerIn: parent
                spacing: 6
                DetailIcon {
                    anchors.verticalCenter: parent.verticalCenter
                    kind: "play"
                    color: root.focused ? MediaPalette.buttonFocusedContent : DetailStyle.titleText
                    width: root.iconSize
                    height: root.iconSize
                }
                Text {
                    objectName: "detailPlayLabel"
                    anchors.verticalCenter: parent.verticalCenter
                    text: root.label
                    color: root.focused ? MediaPalette.buttonFocusedContent : DetailStyle.titleText
                    font.pixelSize: Math.round(root.size * 0.4)
                    font.weight: Font.DemiBold
                }
            }
            MouseArea {
                anchors.fill: parent
                cursorShape: Qt.PointingHandCursor
                onClicked: root.clicked()
            }
        }
    }
}

import QtQuick
import Zirv.Ui
import Zirv.Detail

// The play button of the action rows: the play icon in white on the accent
// colour with the label beside it; `size` is its height, `iconSize` the icon's.
Item {
    id: root

    property string label
    property real size: 38
    property real iconSize: 20
    property bool busy: false

    signal clicked()

    implicitWidth: focusFrame.implicitWidth
    implicitHeight: focusFrame.implicitHeight

    TvFocusHighlight {
        id: focusFrame
        borderRadius: root.size / 2
        // In TV mode the page starts with the focus here.
        autofocus: true
        onPressed: root.clicked()

        Rectangle {
            objectName: "detailPlayButton"
            width: row.implicitWidth + root.size * 0.9
            height: root.size
            radius: height / 2
            color: Theme.accentColor
            opacity: root.busy ? 0.7 : 1

            Row {
                id: row
                anchors.centerIn: parent
                spacing: 6
                DetailIcon {
                    anchors.verticalCenter: parent.verticalCenter
                    kind: "play"
                    color: DetailStyle.titleText
                    width: root.iconSize
                    height: root.iconSize
                }
                Text {
                    objectName: "detailPlayLabel"
                    anchors.verticalCenter: parent.verticalCenter
                    text: root.label
                    color: DetailStyle.titleText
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

import QtQuick
import Zirv.Ui
import Zirv.Detail

// A line of the phone frame's side drawer.
Item {
    id: root

    property string text
    property real leftInset: 0

    signal clicked()

    width: parent ? parent.width : implicitWidth
    implicitWidth: label.implicitWidth + leftInset
    implicitHeight: 44

    TvFocusHighlight {
        borderRadius: 6
        onPressed: root.clicked()
        Item {
            width: root.width
            height: root.height
            Text {
                id: label
                x: root.leftInset + 8
                anchors.verticalCenter: parent.verticalCenter
                text: root.text
                color: DetailStyle.titleText
                font.pixelSize: 15
            }
            MouseArea {
                anchors.fill: parent
                cursorShape: Qt.PointingHandCursor
                onClicked: root.clicked()
            }
        }
    }
}

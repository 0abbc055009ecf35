import QtQuick
import Zirv.Ui
import Zirv.Detail

// A round button of the page's minimal header: a glyph in white on a dark
// translucent disc.
Item {
    id: root

    property string kind: "back"

    signal clicked()

    implicitWidth: 40
    implicitHeight: 40

    TvFocusHighlight {
        borderRadius: 20
        onPressed: root.clicked()

        Rectangle {
            width: 40
            height: 40
            radius: 20
            color: DetailStyle.shadow
            DetailIcon {
                anchors.centerIn: parent
                kind: root.kind
                color: DetailStyle.titleText
                width: 22
                height: 22
            }
            MouseArea {
                anchors.fill: parent
                cursorShape: Qt.PointingHandCursor
                onClicked: root.clicked()
            }
        }
    }
}

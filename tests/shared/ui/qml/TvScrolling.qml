import QtQuick
import Zirv.Ui

Item {
    width: 1000
    height: 600

    Flickable {
        objectName: "page"
        anchors.fill: parent
        contentWidth: width
        contentHeight: 3000
        flickableDirection: Flickable.VerticalFlick

        TvFocusHighlight {
            objectName: "low"
            y: 1800
            Rectangle { width: 100; height: 100 }
        }

        ListView {
            objectName: "row"
            y: 2000
            width: 1000
            height: 200
            orientation: ListView.Horizontal
            model: 20
            delegate: TvFocusHighlight {
                objectName: "card" + index
                Rectangle { width: 200; height: 200 }
            }
        }
    }
}

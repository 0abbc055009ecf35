import QtQuick
import Zirv.Ui

// A page with one row of posters and a smooth scroll view, for tst_popup_views.
Item {
    id: root
    width: 1300
    height: 800

    property int cards: 12
    property int pageWheels: 0
    property int pageMoves: 0
    property bool entryOn: true

    Flickable {
        id: page
        objectName: "page"
        anchors.fill: parent
        contentHeight: 3000
        onMovementStarted: root.pageMoves += 1

        WheelHandler {
            onWheel: root.pageWheels += 1
        }

        HorizontalScrollableSection {
            id: row
            objectName: "row"
            width: page.width
            rowHeight: 300
            scrollAmount: 450
            model: root.cards
            delegate: Rectangle {
                width: 300
                height: 300
                color: index % 2 ? "grey" : "silver"
            }
        }
    }

    SmoothScrollView {
        objectName: "scrollView"
        x: 0
        y: 400
        width: 400
        height: 300
        Rectangle { implicitHeight: 5000; color: "olive" }
    }

    AnimatedEntry {
        objectName: "entry"
        animate: root.entryOn
        duration: 50
        Rectangle { implicitWidth: 20; implicitHeight: 20 }
    }
}

import QtQuick
import Zirv.Ui

Item {
    width: 1000
    height: 700

    TvFocusGroup {
        objectName: "page"
        anchors.fill: parent

        // The action bar: shuffle is placed first but numbered after play.
        Row {
            spacing: 10
            TvFocusHighlight {
                objectName: "shuffle"
                TvFocusOrder.order: 2
                Rectangle { width: 100; height: 40 }
            }
            TvFocusHighlight {
                objectName: "play"
                TvFocusOrder.order: 1
                Rectangle { width: 100; height: 40 }
            }
        }

        // A nested group: a row of cards counts as one control of the page.
        TvFocusGroup {
            objectName: "row"
            y: 100
            width: 1000
            height: 120
            Row {
                spacing: 10
                Repeater {
                    model: 3
                    TvFocusHighlight {
                        objectName: "card" + index
                        Rectangle { width: 150; height: 100 }
                    }
                }
            }
        }

        // Outside travel: a disabled one and a hidden one.
        TvFocusHighlight {
            objectName: "disabled"
            y: 300
            enabled: false
            Rectangle { width: 100; height: 40 }
        }
        TvFocusHighlight {
            objectName: "hidden"
            y: 300
            x: 200
            visible: false
            Rectangle { width: 100; height: 40 }
        }
    }
}

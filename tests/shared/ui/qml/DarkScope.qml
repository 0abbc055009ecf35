import QtQuick
import Zirv.Ui

Item {
    width: 200
    height: 200

    property alias outsideMuted: outside.color
    property alias insideMuted: inside.color
    property alias deepInsideSecondary: deep.color
    property alias insideFlag: inside.flag
    property bool scopeOn: true

    Rectangle {
        id: outside
        color: DarkContentScope.contentTextMuted
    }

    Item {
        objectName: "scopeRoot"
        DarkContentScope.enabled: parent.scopeOn

        Rectangle {
            id: inside
            property bool flag: DarkContentScope.isDarkContentScope
            color: DarkContentScope.contentTextMuted
            Item {
                Rectangle {
                    id: deep
                    color: DarkContentScope.contentTextSecondary
                }
            }
        }
    }
}

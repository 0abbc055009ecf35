import QtQuick
import Zirv.Ui

// The LAN transfer dialog's body. The receiver and its code belong to the
// sync screens; until they are there the dialog shows the frame with an
// empty place for the code.
Item {
    objectName: "syncQrBody"
    implicitWidth: 260
    implicitHeight: 240

    Rectangle {
        objectName: "syncQrCodePlace"
        anchors.centerIn: parent
        width: 200
        height: 200
        radius: 12
        color: DarkContentScope.contentSurface
    }
}

import QtQuick
import Zirv.Ui

// Two network pictures side by side, 150 px wide posters (2:3).
Item {
    width: 400
    height: 300

    AppNetworkImage {
        objectName: "first"
        width: 100
        height: 150
        memCacheWidth: 150
    }
    AppNetworkImage {
        objectName: "second"
        x: 200
        width: 100
        height: 150
        memCacheWidth: 150
    }
}

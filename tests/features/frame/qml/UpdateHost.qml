import QtQuick
import Zirv.Ui
import Zirv.Frame

// The update dialog alone in a window, for the release it is given.
Item {
    property real dialogWidth: 400
    width: dialogWidth
    height: 700
    property var release

    UpdateDialog {
        width: parent.dialogWidth
        release: parent.release
    }
}

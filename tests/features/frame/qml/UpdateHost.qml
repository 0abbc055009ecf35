import QtQuick
import Zirv.Ui
import Zirv.Frame

// The update dialog alone in a window, for the release it is given.
Item {
    width: 400
    height: 700
    property var release

    UpdateDialog {
        width: 400
        release: parent.release
    }
}

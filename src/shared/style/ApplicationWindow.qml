import QtQuick
import QtQuick.Templates as T
import Zirv.Ui

T.ApplicationWindow {
    id: window

    color: Theme.current.scaffoldBackground
    font: Theme.font
}

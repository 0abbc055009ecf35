import QtQuick
import QtQuick.Controls
import Zirv.Ui

Item {
    width: 400
    height: 400

    readonly property color surface: Theme.current.surface
    readonly property real textScale: Theme.textScale
    readonly property string background: Theme.background

    Button { objectName: "elevated"; text: "Play" }
    Button { objectName: "disabled"; text: "No"; enabled: false; y: 60; x: 100 }
    Button { objectName: "textButton"; flat: true; text: "More"; y: 120 }
    CheckBox { objectName: "check"; checked: true; y: 180 }
    TextField { objectName: "field"; y: 240 }
    ToolTip { objectName: "tip"; text: "Hint" }
}

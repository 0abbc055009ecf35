import QtQuick
import Zirv.Ui

// The bare on/off switch: a 44 × 24 track in the accent colour when on and
// the theme's off colour when off, with a white 20 px knob; both animate
// over 200 ms. Disabled it is drawn at 40 %. It takes no input of its own.
Rectangle {
    id: root

    property bool value: false
    // `enabled` is Item's own: off draws the switch at 40 %.

    objectName: "capsuleToggle"
    implicitWidth: 44
    implicitHeight: 24
    radius: 12
    opacity: enabled ? 1 : 0.4
    color: value ? Theme.accentColor : Theme.capsuleToggleOffBackground
    Behavior on color {
        ColorAnimation { duration: 200 }
    }

    Rectangle {
        objectName: "capsuleToggleKnob"
        width: 20
        height: 20
        radius: 10
        y: 2
        x: root.value ? root.width - width - 2 : 2
        color: MediaPalette.toggleKnob
        Behavior on x {
            NumberAnimation { duration: 200 }
        }
    }
}

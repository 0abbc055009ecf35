import QtQuick
import Zirv.Ui

// The product's mark drawn in place until the logo picture is in the assets.
Rectangle {
    implicitWidth: 96
    implicitHeight: 96
    radius: width * 0.24
    gradient: Gradient {
        GradientStop { position: 0; color: Qt.lighter(Theme.accentColor, 1.15) }
        GradientStop { position: 1; color: Qt.darker(Theme.accentColor, 1.4) }
    }
    Canvas {
        anchors.fill: parent
        onPaint: {
            const ctx = getContext("2d")
            ctx.reset()
            ctx.fillStyle = "white"  // the mark is white on the accent in every theme
            ctx.beginPath()
            ctx.moveTo(width * 0.38, height * 0.28)
            ctx.lineTo(width * 0.74, height * 0.5)
            ctx.lineTo(width * 0.38, height * 0.72)
            ctx.closePath()
            ctx.fill()
        }
    }
}

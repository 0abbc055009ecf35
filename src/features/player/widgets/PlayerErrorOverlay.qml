import QtQuick
import Zirv.Player
import QtQuick.Controls
import QtQuick.Shapes
import Zirv.Ui

// The start-up error: an icon, the title and the error's text, Back, and
// Retry for network and source errors.
Item {
    id: root

    property string icon: "errorOutline"
    property string titleKey: "playerLoadingFailed"
    property string errorText: ""
    property bool showsRetry: false
    // 1.25 in TV mode.
    property real sizeScale: 1
    readonly property real _iconSize: PlayerOverlayLook.errorIconSize * sizeScale
    signal back()
    signal retry()

    readonly property var _paths: ({
        "wifiOff": "M22.99 9C19.15 5.16 13.8 3.76 8.84 4.78l2.52 2.52c3.47-.17 6.99 1.05 9.63 3.7l2-2zm-4 4c-1.29-1.29-2.84-2.13-4.49-2.56l3.53 3.53.96-.97zM2 3.05L5.07 6.1C3.6 6.82 2.22 7.78 1 9l1.99 2c1.24-1.24 2.67-2.16 4.2-2.77l2.24 2.24C7.81 10.89 6.27 11.73 5 13v.01L6.99 15c1.36-1.36 3.14-2.04 4.92-2.06L18.98 20l1.27-1.26L3.29 1.79 2 3.05zM9 17l3 3 3-3c-1.65-1.66-4.34-1.66-6 0z",
        "movie": "M18 4l2 4h-3l-2-4h-2l2 4h-3l-2-4H8l2 4H7L5 4H4c-1.1 0-1.99.9-1.99 2L2 18c0 1.1.9 2 2 2h16c1.1 0 2-.9 2-2V4h-4z",
        "errorOutline": "M11 15h2v2h-2zm0-8h2v6h-2zm.99-5C6.47 2 2 6.48 2 12s4.47 10 9.99 10C17.52 22 22 17.52 22 12S17.52 2 11.99 2zM12 20c-4.42 0-8-3.58-8-8s3.58-8 8-8 8 3.58 8 8-3.58 8-8 8z"
    })

    Column {
        anchors.centerIn: parent
        width: Math.min(root.width - 48, 560 * root.sizeScale)

        Item {
            objectName: "playerErrorIcon"
            property string name: root.icon
            anchors.horizontalCenter: parent.horizontalCenter
            width: root._iconSize
            height: root._iconSize
            Shape {
                width: 24
                height: 24
                antialiasing: true
                transform: Scale { xScale: root._iconSize / 24; yScale: root._iconSize / 24 }
                ShapePath {
                    strokeWidth: -1
                    fillColor: PlayerOverlayLook.errorIcon
                    PathSvg { path: root._paths[root.icon] || "" }
                }
            }
        }
        Item { width: 1; height: PlayerOverlayLook.errorTextGap * root.sizeScale }
        Text {
            objectName: "playerErrorText"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            color: PlayerOverlayLook.content
            font.family: Theme.font.family
            font.pixelSize: 14 * root.sizeScale
            text: qsTrId(root.titleKey) + ": " + root.errorText
        }
        Item { width: 1; height: PlayerOverlayLook.errorButtonsGap * root.sizeScale }
        Row {
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: PlayerOverlayLook.buttonGap * root.sizeScale

            Button {
                objectName: "playerErrorBack"
                text: qsTrId("shortcutSpecialBack")
                onClicked: root.back()
            }
            // The same elevated button as Back, filled with the accent and
            // lettered in white whatever the theme's elevated colours are.
            Button {
                id: retryButton
                objectName: "playerErrorRetry"
                visible: root.showsRetry
                text: qsTrId("playerRetry")
                onClicked: root.retry()
                contentItem: Text {
                    objectName: "playerErrorRetryLabel"
                    text: retryButton.text
                    font: retryButton.font
                    color: PlayerOverlayLook.content
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    opacity: retryButton.enabled ? 1 : 0.38
                }
                background: Rectangle {
                    objectName: "playerErrorRetryFill"
                    implicitWidth: 64
                    implicitHeight: 40
                    radius: retryButton.kind.radius
                    color: Theme.accentColor
                    Rectangle {
                        anchors.fill: parent
                        radius: parent.radius
                        color: retryButton.down ? Theme.current.focus
                                                : retryButton.active ? Theme.current.hover
                                                                     : "transparent"
                    }
                }
            }
        }
    }
}

import QtQuick
import QtQuick.Layouts
import Zirv.Ui

// The one window-level layer of the toasts, above every popup: the current
// toast of AppToast as a card bottom-centre, 24 px above the bottom edge, at
// most 400 px wide. It rises 20 px while it fades in (200 ms, ease-out). It
// takes no input but on its action button, so the page and the popups under
// it work as if it were not there.
Item {
    id: layer
    objectName: "toastLayer"

    // What the window keeps at its bottom edge over the pages (the
    // play-on-device bar): the card stands 24 px above it instead.
    property real bottomInset: 0
    // Between the card's bottom edge and the layer's (24 at rest, plus the inset).
    readonly property real cardBottomGap: height - card.y - card.height

    Item {
        id: card
        objectName: "toastCard"

        property real rise: 0
        readonly property bool hasAction: AppToast.actionLabel !== ""
        readonly property bool hasIcon: AppToast.icon !== ""
        readonly property real textWidth: Math.max(message.implicitWidth,
                                                   secondary.visible ? secondary.implicitWidth : 0)
        readonly property real naturalWidth: (hasIcon ? 20 + 12 : 0) + textWidth
                                             + (hasAction ? 16 + actionButton.implicitWidth : 0) + 32

        visible: AppToast.showing
        width: Math.min(400, naturalWidth, layer.width)
        height: row.implicitHeight + 24
        x: (layer.width - width) / 2
        y: layer.height - 24 - layer.bottomInset - height + rise

        SoftShadow {
            anchors.fill: parent
            color: WidgetPalette.toastShadow
            radius: 4
            offsetY: 2
            blur: 8
        }
        Rectangle {
            objectName: "toastFace"
            anchors.fill: parent
            radius: 4
            color: WidgetPalette.toastBackground
            border.width: 1
            border.color: Theme.darkDivider
        }
        RowLayout {
            id: row
            x: 16
            y: 12
            width: card.width - 32
            spacing: 0

            AppIcon {
                objectName: "toastIcon"
                visible: card.hasIcon
                name: AppToast.icon
                size: 20
                color: {
                    // Read for its change signal: a new theme recolours a plain icon.
                    const strong = WidgetPalette.strongText
                    return WidgetPalette.toastIconColor(AppToast.icon)
                }
                Layout.rightMargin: 12
                Layout.alignment: Qt.AlignVCenter
            }
            Column {
                // The card's width less its padding, the icon and the button:
                // the texts wrap there, not at the column's own width.
                objectName: "toastTexts"
                spacing: 2
                Layout.preferredWidth: card.width - 32 - (card.hasIcon ? 20 + 12 : 0)
                                       - (card.hasAction ? 16 + actionButton.implicitWidth : 0)
                Layout.alignment: Qt.AlignVCenter

                Text {
                    id: message
                    objectName: "toastMessage"
                    width: parent.width
                    text: AppToast.message
                    wrapMode: Text.Wrap
                    font.family: Theme.font.family
                    font.pixelSize: 14 * Theme.textScale
                    font.weight: 500
                    color: WidgetPalette.strongText
                }
                Text {
                    id: secondary
                    objectName: "toastSecondary"
                    visible: AppToast.secondaryText !== ""
                    width: parent.width
                    text: AppToast.secondaryText
                    wrapMode: Text.Wrap
                    font.family: Theme.font.family
                    font.pixelSize: 12 * Theme.textScale
                    color: Theme.darkTextSecondary
                }
            }
            Rectangle {
                id: actionButton
                objectName: "toastAction"
                visible: card.hasAction
                implicitWidth: actionText.implicitWidth + 16
                implicitHeight: actionText.implicitHeight + 8
                radius: 4
                color: actionTap.pressed ? Theme.current.focus
                                         : actionHover.hovered ? Theme.current.hover : "transparent"
                Layout.leftMargin: 16
                Layout.alignment: Qt.AlignVCenter

                Text {
                    id: actionText
                    anchors.centerIn: parent
                    text: AppToast.actionLabel
                    font.family: Theme.font.family
                    font.pixelSize: 14 * Theme.textScale
                    font.weight: 600
                    color: WidgetPalette.actionGreen
                }
                TapHandler {
                    id: actionTap
                    onTapped: AppToast.triggerAction(AppToast.serial)
                }
                HoverHandler {
                    id: actionHover
                    cursorShape: Qt.PointingHandCursor
                }
            }
        }

        ParallelAnimation {
            id: entry
            NumberAnimation { target: card; property: "opacity"; from: 0; to: 1; duration: 200; easing.type: Easing.OutQuad }
            NumberAnimation { target: card; property: "rise"; from: 20; to: 0; duration: 200; easing.type: Easing.OutQuad }
        }
        Connections {
            target: AppToast
            function onCurrentChanged() { if (AppToast.showing) entry.restart() }
        }
        Component.onCompleted: if (AppToast.showing) entry.restart()
    }
}

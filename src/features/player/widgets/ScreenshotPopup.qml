import QtQuick
import Zirv.Ui
import Zirv.Player

// The last screenshot with Close, Copy and Save while the screenshot
// controller shows it; Close takes the focus when it appears.
Rectangle {
    id: popup

    property string imageSource
    property bool mobile: false
    signal dismiss()
    signal copy()
    signal save()
    readonly property real pad: mobile ? 8 : 12

    width: mobile ? 240 : 300
    height: column.implicitHeight + 2 * pad
    radius: 8
    color: PanelStyle.popupBackground
    border.width: 1
    border.color: PanelStyle.popupBorder

    onVisibleChanged: if (visible) Qt.callLater(() => closeButton.focusPoint.forceActiveFocus())

    Column {
        id: column
        x: popup.pad
        y: popup.pad
        width: popup.width - 2 * popup.pad
        spacing: popup.pad

        Item {
            width: parent.width
            height: 24
            Row {
                anchors.verticalCenter: parent.verticalCenter
                spacing: 8
                AppIcon { name: "photoLibrary"; size: popup.mobile ? 18 : 20; color: PanelStyle.selectedRow }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: qsTrId("screenshotCaptured")
                    color: Theme.darkTextSecondary
                    font.pixelSize: popup.mobile ? 13 : 14
                }
            }
            AppIcon {
                objectName: "screenshotClose"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                name: "close"
                size: popup.mobile ? 18 : 20
                color: Theme.darkTextSecondary
                MouseArea { anchors.fill: parent; cursorShape: Qt.PointingHandCursor; onClicked: popup.dismiss() }
            }
        }

        Image {
            objectName: "screenshotImage"
            width: parent.width
            height: popup.mobile ? 135 : 170
            fillMode: Image.PreserveAspectFit
            source: popup.imageSource
            asynchronous: true
        }

        Row {
            anchors.right: parent.right
            spacing: 8
            PopupButton { id: closeButton; objectName: "screenshotCloseButton"; text: qsTrId("commonClose"); onTap: popup.dismiss() }
            PopupButton { objectName: "screenshotCopy"; text: qsTrId("commonCopy"); iconName: "openInNew"; onTap: popup.copy() }
            PopupButton { objectName: "screenshotSave"; text: qsTrId("screenshotSave"); iconName: "folder"; onTap: popup.save() }
        }
    }

    component PopupButton: TvFocusableButton {
        id: button
        property string text
        property string iconName
        borderRadius: 4
        minWidth: 48
        minHeight: 28
        padding: popup.pad
        Row {
            spacing: 4
            AppIcon { visible: button.iconName !== ""; name: button.iconName; size: popup.mobile ? 14 : 16; color: label.color }
            Text {
                id: label
                text: button.text
                font.pixelSize: popup.mobile ? 12 : 13
                font.weight: Font.Medium
                color: button.focused ? PanelStyle.focusedText : Theme.darkTextSecondary
            }
        }
    }
}

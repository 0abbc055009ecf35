import QtQuick
import QtQuick.Layouts
import Zirv.Ui
import Zirv.Frame

// The mobile shell's bar of three pages: home, search, settings.
Rectangle {
    id: nav
    objectName: "mobileBottomNav"

    property int currentIndex: 0
    property real bottomInset: 0

    signal tapped(int index)

    implicitHeight: 56 + bottomInset
    color: FrameRules.bottomNavBackground

    Rectangle {
        width: parent.width
        height: 1
        color: FrameRules.bottomNavBorder
    }

    RowLayout {
        width: parent.width
        height: 56
        spacing: 0

        Repeater {
            model: [
                { icon: "home", outlined: "homeOutlined", label: qsTrId("shortcutSpecialHome") },
                { icon: "search", outlined: "search", label: qsTrId("searchHint") },
                { icon: "settings", outlined: "settings", label: qsTrId("settingsTitle") }
            ]
            Item {
                id: button
                objectName: "bottomNav" + index
                required property int index
                required property var modelData
                readonly property bool selected: index === nav.currentIndex
                readonly property color tint: selected ? Theme.accentColor : FrameRules.bottomNavUnselected
                Layout.fillWidth: true
                Layout.fillHeight: true

                Column {
                    anchors.centerIn: parent
                    spacing: 4
                    FrameIcon {
                        anchors.horizontalCenter: parent.horizontalCenter
                        name: button.selected ? button.modelData.icon : button.modelData.outlined
                        size: 24
                        color: button.tint
                    }
                    Text {
                        anchors.horizontalCenter: parent.horizontalCenter
                        text: button.modelData.label
                        color: button.tint
                        font.family: Theme.font.family
                        font.pixelSize: 11 * Theme.textScale
                        font.weight: button.selected ? Font.DemiBold : Font.Normal
                    }
                }
                MouseArea {
                    anchors.fill: parent
                    onClicked: nav.tapped(button.index)
                }
            }
        }
    }
}

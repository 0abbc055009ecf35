import QtQuick
import QtQuick.Layouts
import Zirv.Ui

// The rows of an item or library menu as their model decided them: the
// heading with the name, the command rows, the dividers and the "Play with"
// heading, then 8 px of space. A row's press closes the menu first, then
// hands the row to the model.
ColumnLayout {
    id: root

    property string heading
    // The model's rows and its activate(index).
    property var rows: []
    property var activate: null
    // The menu's width when it is to be wider than its rows (0: as wide as they are).
    property real menuWidth: 0

    spacing: 0

    function run(index) {
        ZirvPopup.close(root)
        if (typeof root.activate === "function")
            root.activate(index)
    }

    ColumnLayout {
        visible: root.heading !== ""
        spacing: 0
        Layout.fillWidth: true
        Text {
            objectName: "menuHeading"
            text: root.heading
            elide: Text.ElideRight
            maximumLineCount: 1
            font.family: Theme.font.family
            font.pixelSize: 14 * Theme.textScale
            font.weight: 600
            color: WidgetPalette.strongText
            Layout.fillWidth: true
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            Layout.topMargin: 12
            Layout.bottomMargin: 12
        }
        Rectangle {
            color: MediaPalette.menuDivider
            implicitHeight: 1
            Layout.fillWidth: true
        }
    }

    Repeater {
        model: root.rows
        delegate: Loader {
            id: rowLoader
            required property var modelData
            required property int index
            objectName: "menuRow_" + modelData.kind
            Layout.fillWidth: true
            sourceComponent: modelData.kind === "playersDivider" || modelData.kind === "adminDivider"
                             ? divider
                             : modelData.kind === "playersHeading" ? playersHeading : command
            Component {
                id: divider
                Item {
                    readonly property real gap: rowLoader.modelData.kind === "adminDivider" ? 8 : 4
                    implicitHeight: 1 + 2 * gap
                    Rectangle {
                        y: parent.gap
                        width: parent.width
                        height: 1
                        color: MediaPalette.menuDivider
                    }
                }
            }
            Component {
                id: playersHeading
                Item {
                    implicitWidth: headingText.implicitWidth + 32
                    implicitHeight: headingText.implicitHeight + 8
                    Text {
                        id: headingText
                        x: 16
                        y: 4
                        text: qsTrId(rowLoader.modelData.textKey)
                        font.family: Theme.font.family
                        font.pixelSize: 11 * Theme.textScale
                        font.weight: 600
                        font.letterSpacing: 0.5
                        color: MediaPalette.menuHeading
                    }
                }
            }
            Component {
                id: command
                ZirvPopupMenuItem {
                    objectName: "menuItem_" + rowLoader.modelData.kind
                    label: rowLoader.modelData.text !== "" ? rowLoader.modelData.text
                                                           : qsTrId(rowLoader.modelData.textKey)
                    icon: rowLoader.modelData.icon
                    autofocus: rowLoader.modelData.autofocus
                    iconColor: rowLoader.modelData.tone === "favoriteRed" ? MediaPalette.favoriteRed
                             : rowLoader.modelData.tone === "secondary"
                               ? DarkContentScope.contentTextSecondary
                             : rowLoader.modelData.tone === "player" ? MediaPalette.playerIcon
                             : Theme.darkTextSecondary
                    action: function() { root.run(rowLoader.index) }
                }
            }
        }
    }

    Item {
        implicitHeight: 8
        Layout.preferredWidth: root.menuWidth
        Layout.fillWidth: true
    }
}

import QtQuick
import QtQuick.Layouts
import Zirv.Ui

// A titled group of settings: the title (18 px, weight 500) across the
// width with the optional trailing button after it, then 16 px below the
// children, one under the other.
ColumnLayout {
    id: root

    property string title
    property Component trailing
    default property alias content: body.data

    spacing: 16

    RowLayout {
        Layout.fillWidth: true
        Text {
            objectName: "settingsSectionTitle"
            text: root.title
            font.family: Theme.font.family
            font.pixelSize: 18 * Theme.textScale
            font.weight: 500
            color: Theme.current.textColor("titleLarge")
            Layout.fillWidth: true
        }
        Loader {
            active: root.trailing !== null
            visible: active
            sourceComponent: root.trailing
        }
    }
    ColumnLayout {
        id: body
        spacing: 0
        Layout.fillWidth: true
    }
}

import QtQuick
import QtQuick.Controls
import Zirv.Ui
import Zirv.Detail

// The dark capsule of a selector (caption, current choice, drop-down arrow)
// and the menu it opens 40 px below itself. Entries come from `menuModel`
// (roles value, text, checked and, for versions, detail and hasDetail);
// choosing one emits `chosen` with its value.
Item {
    id: root

    property string caption
    property string choice
    // The choice's short form, shown in place of the choice when that has to
    // be cut; "" keeps the choice.
    property string compactChoice
    property bool compact: false
    property var menuModel: null
    // The most the capsule may take: without the room for everything the
    // caption goes first, then the choice is cut with an ellipsis.
    property real maxWidth: Infinity
    readonly property bool showsCaption: maxWidth >= 24 + captionText.implicitWidth + 8
                                         + Math.min(fullChoice.advanceWidth, 320) + 4
                                         + metrics.arrowSize
    // The room the choice has, after the caption when it is shown.
    readonly property real choiceRoom: Math.min(320, maxWidth - 28 - metrics.arrowSize
                                                - (showsCaption ? captionText.implicitWidth + 8 : 0))
    readonly property bool choiceFits: fullChoice.advanceWidth <= choiceRoom
    readonly property string shownChoice: choiceFits || compactChoice === "" ? choice : compactChoice
    readonly property var metrics: DetailStyle.selectorMetrics(compact)
    readonly property alias menuOpen: menu.visible

    signal chosen(var value)

    function openMenu() { menu.open() }

    implicitWidth: focusFrame.implicitWidth
    implicitHeight: focusFrame.implicitHeight

    TvFocusHighlight {
        id: focusFrame
        borderRadius: 6
        onPressed: root.openMenu()

        Rectangle {
            objectName: "selectorCapsule"
            width: row.implicitWidth + 24
            height: root.metrics.capsuleHeight
            radius: 6
            color: DetailStyle.selectorBackground

            TextMetrics {
                id: fullChoice
                text: root.choice
                font: choiceText.font
            }
            Row {
                id: row
                anchors.verticalCenter: parent.verticalCenter
                x: 12
                Text {
                    id: captionText
                    objectName: "selectorCaption"
                    visible: root.showsCaption
                    anchors.verticalCenter: parent.verticalCenter
                    text: root.caption
                    color: DetailStyle.selectorCaption
                    font.pixelSize: root.metrics.captionSize
                }
                Item { width: 8; height: 1; visible: root.showsCaption }
                Text {
                    id: choiceText
                    objectName: "selectorChoice"
                    anchors.verticalCenter: parent.verticalCenter
                    text: root.shownChoice
                    color: DetailStyle.softText
                    font.pixelSize: root.metrics.choiceSize
                    font.weight: Font.Medium
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    width: Math.max(0, Math.min(implicitWidth, root.choiceRoom))
                }
                Item { width: 4; height: 1 }
                DetailIcon {
                    anchors.verticalCenter: parent.verticalCenter
                    kind: "arrowDropDown"
                    color: DetailStyle.selectorCaption
                    width: root.metrics.arrowSize
                    height: root.metrics.arrowSize
                }
            }

            MouseArea {
                anchors.fill: parent
                cursorShape: Qt.PointingHandCursor
                onClicked: root.openMenu()
            }
        }
    }

    Popup {
        id: menu
        objectName: "selectorMenu"
        y: root.metrics.menuOffset
        padding: 0
        topPadding: 8
        bottomPadding: 8
        focus: true
        background: Rectangle {
            radius: 8
            color: DetailStyle.selectorBackground
        }
        contentItem: Column {
            Repeater {
                model: root.menuModel
                delegate: Item {
                    id: entry
                    objectName: "selectorEntry"
                    readonly property var value: model.value
                    readonly property string label: model.text
                    readonly property bool checked: model.checked
                    readonly property string detail: model.detail !== undefined ? model.detail : ""
                    readonly property bool hasDetail: model.hasDetail === true

                    width: Math.max(entryRow.implicitWidth + 16, 200)
                    height: root.metrics.entryHeight

                    Row {
                        id: entryRow
                        x: 8
                        anchors.verticalCenter: parent.verticalCenter
                        Item {
                            width: root.metrics.checkSlot
                            height: root.metrics.checkSlot
                            anchors.verticalCenter: parent.verticalCenter
                            DetailIcon {
                                objectName: "selectorCheck"
                                anchors.centerIn: parent
                                kind: "check"
                                color: Theme.accentColor
                                width: root.metrics.checkSize
                                height: root.metrics.checkSize
                                visible: entry.checked
                            }
                        }
                        Item { width: 8; height: 1 }
                        Column {
                            anchors.verticalCenter: parent.verticalCenter
                            spacing: 2
                            Text {
                                text: entry.label
                                color: entry.checked ? DetailStyle.titleText : DetailStyle.softText
                                font.pixelSize: root.metrics.entrySize
                                font.weight: entry.checked ? Font.DemiBold : Font.Normal
                                elide: Text.ElideRight
                                maximumLineCount: 1
                                width: Math.min(implicitWidth, 360)
                            }
                            Text {
                                objectName: "selectorEntryDetail"
                                visible: entry.hasDetail
                                text: entry.detail
                                color: DetailStyle.selectorDetail
                                font.pixelSize: root.metrics.entryDetailSize
                            }
                        }
                    }
                    TvFocusHighlight {
                        anchors.fill: parent
                        onPressed: entryArea.choose()
                    }
                    MouseArea {
                        id: entryArea
                        anchors.fill: parent
                        cursorShape: Qt.PointingHandCursor
                        function choose() {
                            menu.close()
                            root.chosen(entry.value)
                        }
                        onClicked: choose()
                    }
                }
            }
        }
    }
}

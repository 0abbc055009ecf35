import QtQuick
import QtQuick.Layouts
import Zirv.Ui

// The one choice control: a field with the current choice and an arrow. On
// desktop and mobile windows the options open as a floating list under (or
// above) the field; in TV mode as a centred dialog driven by focus. The
// parent owns the value: a choice is reported through onChanged (single) or
// onMultiChanged (multi) and shown once the parent passes it back.
Item {
    id: root

    // "single" or "multi".
    property string mode: "single"
    property string label
    property var value
    property var selectedValues: []
    property var options: []
    // Option string form -> display text.
    property var labels: ({})
    property string description
    property real padding: 0
    property bool compact: false
    property bool showBorder: false
    property bool inlineLabel: false
    property color backgroundColor: Theme.dropdownFieldFill
    // A choice: handled by the parent as onChanged / onMultiChanged.
    signal changed(var option)
    signal multiChanged(var values)

    readonly property bool isMulti: mode === "multi"
    readonly property bool tvMode: ResponsiveUtils.tvMode
    readonly property bool open: listLayer !== null
    property var selection: selectedValues || []
    property Item listLayer: null
    readonly property alias trigger: trigger

    readonly property string displayText: DropdownRules.displayText(
        isMulti, value, selection, labels, qsTrId("metadataImageSearchAllSources"),
        L10n.fill(qsTrId("commonSelectedItems"), ["%1"]))

    onSelectedValuesChanged: selection = selectedValues || []
    Component.onDestruction: closeList()

    implicitWidth: column.implicitWidth + 2 * padding
    implicitHeight: column.implicitHeight + 2 * padding

    function labelOf(option) {
        return DropdownRules.optionLabel(option, root.labels)
    }

    function toggleList() {
        if (root.tvMode) {
            root.showTvOptions()
            return
        }
        if (root.listLayer) {
            root.closeList()
            return
        }
        const win = trigger.Window.window
        if (!win || trigger.width <= 0 || trigger.height <= 0)
            return
        const top = trigger.mapToItem(null, 0, 0).y
        const above = DropdownRules.opensAbove(top, trigger.height, win.height)
        root.listLayer = layerComponent.createObject(win.contentItem, {
            above: above, listWidth: trigger.width })
    }

    function closeList() {
        if (!root.listLayer)
            return
        const l = root.listLayer
        root.listLayer = null
        l.destroy()
    }

    function choose(option) {
        if (root.isMulti) {
            const copy = DropdownRules.toggled(root.selection, option)
            root.selection = copy
            root.multiChanged(copy)
            return
        }
        root.changed(option)
        root.closeList()
    }

    function showTvOptions() {
        if (root.isMulti) {
            ZirvPopup.show(tvMultiComponent, root, {
                variant: "dialog", width: 500, objectName: "dropdownTvMulti",
                properties: { working: root.selection.slice() } })
        } else {
            const handle = ZirvPopup.show(tvSingleComponent, root, {
                variant: "dialog", width: 380, objectName: "dropdownTvSingle" })
            if (handle) {
                handle.closed.connect(function(chosen, hasValue) {
                    if (hasValue && chosen)
                        root.changed(chosen.option)
                })
            }
        }
    }

    GridLayout {
        id: column
        x: root.padding
        y: root.padding
        width: root.compact ? implicitWidth : root.width - 2 * root.padding
        columns: root.compact ? 3 : 1
        rowSpacing: 0
        columnSpacing: 0

        Text {
            objectName: "dropdownLabel"
            visible: !root.inlineLabel && root.label !== ""
            text: root.label
            font.family: Theme.font.family
            font.pixelSize: (root.compact ? 14 : 14) * Theme.textScale
            font.weight: root.compact ? 400 : 500
            color: root.compact ? Theme.darkTextSecondary : WidgetPalette.strongText
            Layout.bottomMargin: root.compact ? 0 : 8
            Layout.alignment: root.compact ? Qt.AlignVCenter : Qt.AlignLeft
        }
        Item {
            visible: root.compact
            implicitWidth: 12
        }
        TvFocusHighlight {
            id: highlight
            borderRadius: 8
            onPressed: root.toggleList()
            Layout.fillWidth: !root.compact
            Layout.minimumWidth: root.compact ? DropdownRules.compactMinTriggerWidth : 0

            Rectangle {
                id: trigger
                objectName: "dropdownTrigger"
                readonly property real padX: root.compact ? 14 : 16
                readonly property real padY: root.compact ? 6 : 12
                readonly property bool focused: highlight.focused
                width: root.compact ? Math.max(DropdownRules.compactMinTriggerWidth,
                                               fieldRow.implicitWidth + 2 * padX)
                                    : highlight.parent ? highlight.width : 0
                height: Math.max(fieldRow.implicitHeight, root.inlineLabel ? 40 : 0) + 2 * padY
                radius: 8
                color: focused ? "transparent" : root.backgroundColor
                border.width: root.showBorder ? 1 : 0
                border.color: Qt.alpha(WidgetPalette.onFilled, 0.24)

                Text {
                    objectName: "dropdownFloatingLabel"
                    visible: root.inlineLabel
                    text: root.label
                    x: trigger.padX
                    y: 4
                    font.family: Theme.font.family
                    font.pixelSize: 11 * Theme.textScale
                    color: Theme.darkTextSecondary
                }
                RowLayout {
                    id: fieldRow
                    x: trigger.padX
                    y: trigger.padY + (root.inlineLabel ? 8 : 0)
                    width: trigger.width - 2 * trigger.padX
                    spacing: 8
                    Text {
                        objectName: "dropdownText"
                        text: root.displayText
                        visible: text !== ""
                        elide: Text.ElideRight
                        font.family: Theme.font.family
                        font.pixelSize: 14 * Theme.textScale
                        font.weight: 500
                        color: trigger.focused ? WidgetPalette.menuFocusedText : WidgetPalette.strongText
                        Layout.fillWidth: true
                    }
                    Item { Layout.fillWidth: true; visible: root.displayText === "" }
                    AppIcon {
                        name: "arrowDropDown"
                        size: 24
                        color: trigger.focused ? WidgetPalette.menuFocusedIcon : Theme.darkTextSecondary
                    }
                }
                MouseArea {
                    anchors.fill: parent
                    cursorShape: Qt.PointingHandCursor
                    onClicked: root.toggleList()
                }
            }
        }
        Text {
            objectName: "dropdownDescription"
            visible: root.description !== "" && !root.compact
            text: root.description
            wrapMode: Text.Wrap
            font.family: Theme.font.family
            font.pixelSize: 12 * Theme.textScale
            color: Theme.darkTextSecondary
            Layout.fillWidth: true
            Layout.leftMargin: 4
            Layout.topMargin: 8
        }
    }

    // The floating list's layer over the whole window: a tap outside closes
    // it and goes on to the page; the wheel and hovering pass through.
    Component {
        id: layerComponent
        Item {
            id: layerItem
            objectName: "dropdownLayer"
            property bool above: false
            property real listWidth: 0
            property point anchorPoint: Qt.point(0, 0)
            anchors.fill: parent
            z: 10000

            function place() {
                anchorPoint = trigger.mapToItem(layerItem, 0, 0)
            }
            Component.onCompleted: place()
            FrameAnimation {
                running: true
                onTriggered: layerItem.place()
            }

            MouseArea {
                objectName: "dropdownCatcher"
                anchors.fill: parent
                acceptedButtons: Qt.AllButtons
                onPressed: function(mouse) {
                    mouse.accepted = false
                    Qt.callLater(root.closeList)
                }
            }

            Rectangle {
                id: list
                objectName: "dropdownList"
                visible: trigger.visible && root.visible
                width: layerItem.listWidth
                height: DropdownRules.listHeight(root.options.length, rows.contentHeight)
                x: layerItem.anchorPoint.x
                y: (layerItem.above ? layerItem.anchorPoint.y - DropdownRules.listGap - height
                                    : layerItem.anchorPoint.y + trigger.height + DropdownRules.listGap)
                   + (layerItem.above ? 6 : -6) * (1 - opacity)
                radius: 8
                color: Theme.dropdownMenuFill
                clip: true
                opacity: 0
                NumberAnimation on opacity {
                    from: 0; to: 1; duration: 150; easing.type: Easing.OutCubic
                }

                SoftShadow {
                    anchors.fill: parent
                    z: -1
                }

                Text {
                    objectName: "dropdownEmpty"
                    visible: root.options.length === 0
                    anchors.centerIn: parent
                    text: qsTrId("commonNoOptions")
                    font.family: Theme.font.family
                    font.pixelSize: 12 * Theme.textScale
                    color: WidgetPalette.mutedText
                }

                ListView {
                    id: rows
                    objectName: "dropdownRows"
                    anchors.fill: parent
                    visible: root.options.length > 0
                    model: root.options
                    boundsBehavior: Flickable.StopAtBounds
                    delegate: Rectangle {
                        id: row
                        required property var modelData
                        required property int index
                        objectName: "dropdownRow" + index
                        readonly property bool selected: root.isMulti
                            ? DropdownRules.contains(root.selection, modelData)
                            : DropdownRules.initialFocusRow([modelData], root.value) === 0
                        width: rows.width
                        height: rowContent.implicitHeight + 24
                        color: !selected ? (rowHover.containsMouse ? WidgetPalette.menuHover : "transparent")
                                         : root.isMulti ? Qt.alpha(WidgetPalette.actionGreen, 0.15)
                                                      : Qt.alpha(Theme.accentColor, 0.15)
                        RowLayout {
                            id: rowContent
                            x: 16
                            width: parent.width - 32
                            anchors.verticalCenter: parent.verticalCenter
                            spacing: 12
                            Rectangle {
                                visible: root.isMulti
                                implicitWidth: 24
                                implicitHeight: 24
                                radius: 4
                                color: row.selected ? WidgetPalette.actionGreen : "transparent"
                                border.width: row.selected ? 0 : 2
                                border.color: WidgetPalette.mutedText
                                AppIcon {
                                    anchors.centerIn: parent
                                    visible: row.selected
                                    name: "check"
                                    size: 18
                                    color: WidgetPalette.onFilled
                                }
                            }
                            Text {
                                text: root.labelOf(row.modelData)
                                elide: Text.ElideRight
                                font.family: Theme.font.family
                                font.pixelSize: 14 * Theme.textScale
                                font.weight: !root.isMulti && row.selected ? 600 : 400
                                color: root.isMulti ? (row.selected ? WidgetPalette.strongText : WidgetPalette.mutedText)
                                                  : (row.selected ? Theme.accentColor : WidgetPalette.strongText)
                                Layout.fillWidth: true
                            }
                            AppIcon {
                                visible: !root.isMulti && row.selected
                                name: "check"
                                size: 20
                                color: Theme.accentColor
                            }
                        }
                        MouseArea {
                            id: rowHover
                            anchors.fill: parent
                            hoverEnabled: true
                            cursorShape: Qt.PointingHandCursor
                            onClicked: root.choose(row.modelData)
                        }
                    }
                }
            }
        }
    }

    Component {
        id: tvSingleComponent
        ZirvDialog {
            id: singleDialog
            title: root.label
            showClose: false
            tvFocusGroup: true
            contentPadding: ({ left: 0, top: 0, right: 0, bottom: 0 })
            Column {
                width: 380
                bottomPadding: 8
                Repeater {
                    model: root.options
                    delegate: TvFocusHighlight {
                        id: option
                        required property var modelData
                        required property int index
                        objectName: "dropdownTvRow" + index
                        readonly property bool selected:
                            DropdownRules.initialFocusRow([modelData], root.value) === 0
                        borderRadius: 8
                        autofocus: index === DropdownRules.initialFocusRow(root.options, root.value)
                        onPressed: PopupStack.closeFor(singleDialog, { option: modelData })
                        Item {
                            width: 380
                            height: optionBox.height + 4
                            Rectangle {
                                id: optionBox
                                x: 7.5
                                y: 2
                                width: parent.width - 15
                                height: optionText.implicitHeight + 32
                                radius: 8
                                color: option.selected && !option.focused
                                       ? Qt.alpha(Theme.accentColor, 0.15) : "transparent"
                                Text {
                                    id: optionText
                                    x: 16
                                    anchors.verticalCenter: parent.verticalCenter
                                    width: parent.width - 32 - 30
                                    text: root.labelOf(option.modelData)
                                    font.family: Theme.font.family
                                    font.pixelSize: 14 * Theme.textScale
                                    font.weight: option.selected ? 600 : 400
                                    color: option.focused ? WidgetPalette.menuFocusedText
                                           : option.selected ? Theme.accentColor : WidgetPalette.strongText
                                }
                                AppIcon {
                                    visible: option.selected
                                    anchors.right: parent.right
                                    anchors.rightMargin: 16
                                    anchors.verticalCenter: parent.verticalCenter
                                    name: "check"
                                    size: 25
                                    color: option.focused ? WidgetPalette.menuFocusedIcon : Theme.accentColor
                                }
                                MouseArea {
                                    anchors.fill: parent
                                    onClicked: option.pressed()
                                }
                            }
                        }
                    }
                }
            }
        }
    }

    Component {
        id: tvMultiComponent
        ZirvDialog {
            id: multiDialog
            property var working: []
            title: root.label
            showClose: false
            tvFocusGroup: true
            contentPadding: ({ left: 0, top: 0, right: 0, bottom: 0 })
            Column {
                width: 500
                bottomPadding: 8
                Repeater {
                    model: root.options
                    delegate: TvFocusHighlight {
                        id: item
                        required property var modelData
                        required property int index
                        objectName: "dropdownTvMultiRow" + index
                        readonly property bool checked: DropdownRules.contains(multiDialog.working, modelData)
                        borderRadius: 8
                        onPressed: multiDialog.working = DropdownRules.toggled(multiDialog.working, modelData)
                        Item {
                            width: 500
                            height: itemBox.height + 2
                            Rectangle {
                                id: itemBox
                                x: 7.5
                                y: 1
                                width: parent.width - 15
                                height: 30 + 32
                                radius: 8
                                color: item.checked && !item.focused
                                       ? Qt.alpha(WidgetPalette.actionGreen, 0.15) : "transparent"
                                Row {
                                    x: 16
                                    anchors.verticalCenter: parent.verticalCenter
                                    spacing: 12
                                    Rectangle {
                                        width: 30
                                        height: 30
                                        radius: 4
                                        color: item.checked ? WidgetPalette.actionGreen : "transparent"
                                        border.width: item.checked ? 0 : 2
                                        border.color: WidgetPalette.mutedText
                                        AppIcon {
                                            anchors.centerIn: parent
                                            visible: item.checked
                                            name: "check"
                                            size: 22
                                            color: WidgetPalette.onFilled
                                        }
                                    }
                                    Text {
                                        anchors.verticalCenter: parent.verticalCenter
                                        text: root.labelOf(item.modelData)
                                        font.family: Theme.font.family
                                        font.pixelSize: 14 * Theme.textScale
                                        font.weight: item.checked ? 600 : 400
                                        color: item.focused ? WidgetPalette.menuFocusedText
                                               : item.checked ? WidgetPalette.strongText : WidgetPalette.mutedText
                                    }
                                }
                                MouseArea {
                                    anchors.fill: parent
                                    onClicked: item.pressed()
                                }
                            }
                        }
                    }
                }
            }
            actions: [
                ZirvCancelAction {
                    objectName: "dropdownTvCancel"
                    onTriggered: PopupStack.closeFor(multiDialog, undefined)
                },
                ZirvConfirmAction {
                    objectName: "dropdownTvConfirm"
                    label: qsTrId("commonConfirm")
                    onTriggered: {
                        const chosen = multiDialog.working
                        root.multiChanged(chosen)
                        PopupStack.closeFor(multiDialog, undefined)
                    }
                }
            ]
        }
    }
}

import QtQuick
import QtQuick.Layouts
import Zirv.Ui

// The standard dialog body: a header (leading icon, title, an optional
// field, trailing view and close button), the content inside its padding
// (scrolling when `scrollable`) and the actions right-aligned. It takes the
// height it needs; given less, the body shrinks, so a long body scrolls (or
// is cut) rather than pushing the actions out.
Item {
    id: dialog

    property string title
    // Lines the title may take before it is cut with an ellipsis; above 1
    // it wraps at word (or, in CJK texts, character) boundaries.
    property int titleLines: 1
    // An AppIcon name.
    property string icon
    property Component customIcon
    property Component headerField
    property Component trailing
    property Component closeButton
    property bool showClose: true
    // What the standard close button runs; without it the surface closes
    // with no value.
    property var closeAction: null
    default property Item content
    property var contentPadding: ({ left: 24, top: 12, right: 24, bottom: 20 })
    property list<Item> actions
    property bool scrollable: false
    property bool tvFocusGroup: true

    readonly property bool hasHeader: title !== "" || icon !== "" || customIcon !== null
                                      || headerField !== null || trailing !== null
                                      || closeButton !== null || showClose
    readonly property real _padLeft: contentPadding.left || 0
    readonly property real _padTop: contentPadding.top || 0
    readonly property real _padRight: contentPadding.right || 0
    readonly property real _padBottom: contentPadding.bottom || 0
    readonly property real _bodyNatural: (content ? content.implicitHeight : 0) + _padTop + _padBottom
    readonly property real _headerHeight: header.visible ? header.implicitHeight + 32 : 0
    readonly property real _actionsHeight: actionBar.visible ? actionBar.implicitHeight : 0

    implicitWidth: Math.max(header.implicitWidth + 40,
                            (content ? content.implicitWidth : 0) + _padLeft + _padRight,
                            actionBar.implicitWidth)
    implicitHeight: _headerHeight + _bodyNatural + _actionsHeight

    onContentChanged: {
        if (!content)
            return
        if (scrollable) {
            scroller.child = content
        } else {
            content.parent = plainBody
            content.x = Qt.binding(() => dialog._padLeft)
            content.y = Qt.binding(() => dialog._padTop)
            content.width = Qt.binding(() => plainBody.width - dialog._padLeft - dialog._padRight)
        }
    }

    TvFocusGroup {
        anchors.fill: parent

        RowLayout {
            id: header
            objectName: "dialogHeader"
            visible: dialog.hasHeader
            x: 24
            y: 20
            width: parent.width - 24 - 16
            spacing: 0
            // Padding: left 24, top 20, right 16, bottom 12.

            Loader {
                active: dialog.customIcon !== null
                visible: active
                sourceComponent: dialog.customIcon
                Layout.rightMargin: 10
            }
            AppIcon {
                visible: dialog.customIcon === null && dialog.icon !== ""
                name: dialog.icon
                size: 20
                color: Theme.darkTextSecondary
                Layout.rightMargin: 10
            }
            Text {
                objectName: "dialogTitle"
                visible: dialog.title !== ""
                text: dialog.title
                elide: Text.ElideRight
                wrapMode: dialog.titleLines > 1 ? Text.Wrap : Text.NoWrap
                maximumLineCount: Math.max(1, dialog.titleLines)
                font.family: Theme.font.family
                font.pixelSize: 18 * Theme.textScale
                font.weight: 600
                color: WidgetPalette.strongText
                Layout.fillWidth: dialog.headerField === null
            }
            Item {
                visible: dialog.title === ""
                Layout.fillWidth: dialog.headerField === null
            }
            Loader {
                active: dialog.headerField !== null
                visible: active
                sourceComponent: dialog.headerField
                Layout.fillWidth: true
                Layout.leftMargin: 12
                Layout.rightMargin: 12
            }
            Loader {
                active: dialog.trailing !== null
                visible: active
                sourceComponent: dialog.trailing
                Layout.rightMargin: 12
            }
            Loader {
                active: dialog.closeButton !== null
                visible: active
                sourceComponent: dialog.closeButton
            }
            TvFocusableButton {
                id: standardClose
                objectName: "dialogCloseButton"
                visible: dialog.closeButton === null && dialog.showClose
                minWidth: 40
                minHeight: 40
                borderRadius: 20
                onTap: {
                    if (dialog.closeAction)
                        dialog.closeAction()
                    else
                        PopupStack.closeFor(dialog, undefined)
                }
                Item {
                    width: 40
                    height: 40
                    // Dark on the focused highlight's white fill.
                    AppIcon {
                        objectName: "dialogCloseIcon"
                        anchors.centerIn: parent
                        name: "close"
                        size: 20
                        color: standardClose.focused ? WidgetPalette.menuFocusedText
                                                   : WidgetPalette.strongText
                    }
                }
            }
        }

        Item {
            id: body
            objectName: "dialogBody"
            y: dialog._headerHeight
            width: parent.width
            height: Math.max(0, dialog.height - dialog._headerHeight - dialog._actionsHeight)
            clip: true

            Item {
                id: plainBody
                anchors.fill: parent
                visible: !dialog.scrollable
            }
            SmoothScrollView {
                id: scroller
                anchors.fill: parent
                visible: dialog.scrollable
                leftPadding: dialog._padLeft
                topPadding: dialog._padTop
                rightPadding: dialog._padRight
                bottomPadding: dialog._padBottom
            }
        }

        Item {
            id: actionBar
            objectName: "dialogActions"
            visible: dialog.actions.length > 0
            anchors.bottom: parent.bottom
            width: parent.width
            implicitWidth: actionRow.implicitWidth + 48
            implicitHeight: actionRow.implicitHeight + 8 + 12
            height: implicitHeight

            Row {
                id: actionRow
                anchors.right: parent.right
                anchors.rightMargin: 24
                y: 8
                spacing: 12
                children: dialog.actions
            }
        }
    }
}

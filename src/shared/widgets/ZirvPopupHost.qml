import QtQuick
import QtQuick.Templates as T
import Zirv.Ui

// One open modal surface of ZirvPopup: a Popup in the window's overlay
// (margins 0) whose place and size PopupGeometry decides, around the
// content. Its handle on the PopupStack completes once, when it closes: with
// the value the content closed it with, or none. Escape reaches the stack,
// which closes only the top surface.
T.Popup {
    id: host

    // What ZirvPopup asks for: "show", "above" or "below".
    property string mode: "show"
    property string variant: "dialog"
    property Component content
    property var contentProperties: ({})
    property real requestedWidth: 0
    property bool hasTrigger: false
    property point triggerPosition
    property size triggerSize
    property bool mobileSheet: false
    property bool noMobileSheet: false
    property bool barrierDismissible: true
    property color barrierColor: WidgetPalette.barrier
    property string title
    property real maxWidth: 350
    property size screenSize
    // The handle's kind when not the presentation's ("confirm").
    property string kind
    property string surfaceName

    // Decided when the popup is made: "anchoredMenu", "centredDialog",
    // "bottomSheet", "above", "below" or "belowSheet".
    property string presentation
    property PopupHandle handle: null
    property Item contentObject: null

    readonly property real windowWidth: parent ? parent.width : 0
    readonly property real windowHeight: parent ? parent.height : 0
    readonly property bool isSheet: presentation === "bottomSheet" || presentation === "belowSheet"
    readonly property bool scrolls: presentation === "above" || presentation === "belowSheet"
                                    || (presentation === "bottomSheet" && mobileSheet)
    readonly property real titleHeight: titleText.visible ? titleText.implicitHeight + 24 : 0
    readonly property real naturalWidth: Math.max(contentObject ? contentObject.implicitWidth : 0,
                                                  titleText.visible ? titleText.implicitWidth + 24 : 0)
    readonly property real naturalHeight: titleHeight + (contentObject ? contentObject.implicitHeight : 0)
    readonly property real frameSize: isSheet ? 0 : 2

    readonly property rect geometry: {
        const W = windowWidth
        const H = windowHeight
        const natural = Qt.size(naturalWidth + frameSize, naturalHeight + frameSize)
        switch (presentation) {
        case "anchoredMenu":
            return PopupGeometry.anchoredMenu(triggerPosition, triggerSize, natural, Qt.size(W, H))
        case "centredDialog": {
            const w = PopupGeometry.dialogWidth(requestedWidth, W)
            const h = Math.min(natural.height, PopupGeometry.dialogMaxHeight(H))
            return Qt.rect((W - w) / 2, (H - h) / 2, w, h)
        }
        case "bottomSheet": {
            const h = PopupGeometry.sheetHeight(mobileSheet, naturalHeight, H)
            return Qt.rect(0, H - h, W, h)
        }
        case "above":
            return PopupGeometry.above(triggerPosition, triggerSize,
                                       screenSize.width > 0 ? screenSize : Qt.size(W, H),
                                       Qt.size(W, H), natural, maxWidth, 0)
        case "below":
            return PopupGeometry.below(triggerPosition, triggerSize, requestedWidth, Qt.size(W, H))
        case "belowSheet": {
            const h = PopupGeometry.belowSheetHeight(naturalHeight, H)
            return Qt.rect(0, H - h, W, h)
        }
        }
        return Qt.rect(0, 0, 0, 0)
    }

    parent: T.Overlay.overlay
    x: geometry.x
    y: geometry.y
    width: geometry.width
    height: geometry.height
    margins: 0
    padding: 0
    modal: true
    focus: true
    // The menus and panels have a transparent barrier, the dialog and the
    // sheets a shaded one.
    dim: presentation === "centredDialog" || isSheet
    closePolicy: presentation === "centredDialog" && !barrierDismissible ? T.Popup.NoAutoClose
                                                                         : T.Popup.CloseOnPressOutside
    T.Overlay.modal: Rectangle {
        objectName: "popupBarrier"
        color: host.presentation === "centredDialog" ? host.barrierColor : WidgetPalette.barrier
    }
    enter: Transition {
        NumberAnimation { property: "opacity"; from: 0; to: 1; duration: 150 }
    }
    background: null

    contentItem: FocusScope {
        id: scope
        focus: true
        // Keys the content left: the app's back key closes the top surface.
        Keys.onPressed: (event) => {
            if (PopupStack.handleKey(event.key, event.modifiers))
                event.accepted = true
        }

        PopupSurface {
            id: surface
            objectName: host.isSheet ? "" : host.surfaceName
            anchors.fill: parent
            visible: !host.isSheet
        }
        SheetSurface {
            id: sheet
            objectName: host.isSheet ? host.surfaceName : ""
            anchors.fill: parent
            visible: host.isSheet
        }
        // In TV mode directional focus stays inside the surface.
        TvFocusGroup {
            id: group
            parent: host.isSheet ? sheet.inner : surface.inner
            anchors.fill: parent

            Text {
                id: titleText
                visible: host.title !== ""
                x: 12
                y: 12
                width: parent.width - 24
                horizontalAlignment: Text.AlignHCenter
                text: host.title
                font.family: Theme.font.family
                font.pixelSize: 14 * Theme.textScale
                font.weight: 600
                color: WidgetPalette.strongText
            }
            Item {
                id: holder
                y: host.titleHeight
                width: parent.width
                height: parent.height - host.titleHeight
            }
        }
    }

    Component {
        id: scrollView
        SmoothScrollView {}
    }

    function _presentationFor() {
        if (mode === "above")
            return "above"
        if (mode === "below")
            return ResponsiveUtils.isMobile(windowWidth) ? "belowSheet" : "below"
        return PopupGeometry.presentation(variant === "menu", hasTrigger, windowWidth,
                                          mobileSheet, noMobileSheet)
    }

    function _kindFor(p) {
        if (kind !== "")
            return kind
        return ({ anchoredMenu: "menu", centredDialog: "dialog", bottomSheet: "sheet",
                  above: "above", below: "below", belowSheet: "sheet" })[p]
    }

    function _surfaceNameFor(p) {
        return ({ anchoredMenu: "popupMenu", centredDialog: "popupDialog",
                  bottomSheet: "popupSheet", above: "popupAbove", below: "popupBelow",
                  belowSheet: "popupSheet" })[p]
    }

    Component.onCompleted: {
        presentation = _presentationFor()
        if (surfaceName === "")
            surfaceName = _surfaceNameFor(presentation)
        handle = PopupStack.open(_kindFor(presentation))
        handle.contentItem = scope
        handle.closed.connect(() => host.close())
        if (content) {
            if (scrolls) {
                const view = scrollView.createObject(holder, { "anchors.fill": holder })
                contentObject = content.createObject(view.contentItem, contentProperties)
                view.child = contentObject
            } else {
                contentObject = content.createObject(holder, contentProperties)
                if (contentObject)
                    contentObject.anchors.fill = holder
            }
        }
        open()
    }
    onOpened: {
        if (ResponsiveUtils.tvMode)
            PopupStack.focusInitial(group)
    }
    onClosed: {
        if (handle && !handle.done)
            handle.dismiss()
        host.destroy()
    }
    Component.onDestruction: {
        if (handle && !handle.done)
            handle.dismiss()
    }
}

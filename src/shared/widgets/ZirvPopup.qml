pragma Singleton
import QtQuick
import Zirv.Ui

// The one way screens open a modal surface. Each call returns the surface's
// PopupHandle: its `closed(value, hasValue)` comes once, when the surface
// closes; a C++ view model awaits the same handle. `content` is a Component,
// made inside the surface with `options.properties`; `context` is an item of
// the window it opens in (the surface goes when that item goes). The content
// closes its surface with ZirvPopup.close(anItemInside, value).
QtObject {
    id: popups

    // Made on first use: a singleton that named the module's own types
    // would load them with itself, a cycle through every file of the module.
    property var _components: ({})
    function _component(file) {
        if (!popups._components[file])
            popups._components[file] = Qt.createComponent(file)
        return popups._components[file]
    }

    function _open(context, props) {
        const component = popups._component("ZirvPopupHost.qml")
        if (component.status !== Component.Ready) {
            console.warn("ZirvPopup:", component.errorString())
            return null
        }
        const host = component.createObject(context, props)
        return host ? host.handle : null
    }

    // options: variant ("dialog" or "menu"), width, triggerPosition (a point in
    // window coordinates), triggerSize, mobileSheet, noMobileSheet,
    // barrierDismissible, barrierColor, properties, objectName (of the surface).
    function show(content, context, options) {
        const o = options || {}
        const props = {
            mode: "show",
            content: content,
            variant: o.variant || "dialog",
            requestedWidth: o.width || 0,
            hasTrigger: o.triggerPosition !== undefined && o.triggerPosition !== null,
            mobileSheet: !!o.mobileSheet,
            noMobileSheet: !!o.noMobileSheet,
            barrierDismissible: o.barrierDismissible === undefined ? true : !!o.barrierDismissible,
            contentProperties: o.properties || {},
            kind: o.kind || "",
            surfaceName: o.objectName || ""
        }
        if (props.hasTrigger)
            props.triggerPosition = o.triggerPosition
        if (o.triggerSize)
            props.triggerSize = o.triggerSize
        if (o.barrierColor !== undefined)
            props.barrierColor = o.barrierColor
        return _open(context, props)
    }

    // The menu above a trigger (the player's panels). options: title, maxWidth
    // (350), properties, objectName.
    function showAbove(triggerOffset, triggerSize, content, context, screenSize, options) {
        const o = options || {}
        return _open(context, {
            mode: "above",
            content: content,
            triggerPosition: triggerOffset,
            triggerSize: triggerSize,
            screenSize: screenSize,
            title: o.title || "",
            maxWidth: o.maxWidth || 350,
            contentProperties: o.properties || {},
            surfaceName: o.objectName || ""
        })
    }

    // The panel below a trigger (filter, sort and settings panels), or a
    // sheet on a mobile window. options: properties, objectName.
    function showBelow(content, context, triggerOffset, triggerSize, width, options) {
        const o = options || {}
        return _open(context, {
            mode: "below",
            content: content,
            triggerPosition: triggerOffset,
            triggerSize: triggerSize,
            requestedWidth: width,
            contentProperties: o.properties || {},
            surfaceName: o.objectName || ""
        })
    }

    // A yes/no question: closes with true (confirm), false (cancel) or no
    // value. `content` is the text under the title ("" for none). options:
    // cancelText, confirmColor, objectName.
    function confirm(context, title, content, confirmText, options) {
        const o = options || {}
        const properties = { title: title, message: content || "", confirmText: confirmText,
                             cancelText: o.cancelText || "" }
        if (o.confirmColor !== undefined)
            properties.confirmColor = o.confirmColor
        return show(popups._component("ConfirmDialogContent.qml"), context, { width: 400, kind: "confirm",
                                                properties: properties,
                                                objectName: o.objectName || "" })
    }

    // ZirvDialog.show: the standard dialog body around `content` (a
    // Component). options: title, icon, actions (Components, left to right),
    // showClose (on), scrollable, contentPadding, barrierDismissible,
    // mobileSheet, properties (of the content), objectName.
    function showDialog(content, context, width, options) {
        const o = options || {}
        return show(popups._component("ZirvDialogFrame.qml"), context, {
            width: width,
            mobileSheet: !!o.mobileSheet,
            barrierDismissible: o.barrierDismissible === undefined ? true : !!o.barrierDismissible,
            objectName: o.objectName || "",
            properties: { title: o.title || "", icon: o.icon || "",
                          showClose: o.showClose === undefined ? true : !!o.showClose,
                          scrollable: !!o.scrollable, bodyComponent: content,
                          bodyProperties: o.properties || {},
                          actionComponents: o.actions || [],
                          contentPadding: o.contentPadding || ({ left: 24, top: 12, right: 24, bottom: 20 }) }
        })
    }

    // Closes the surface that holds `item`: with `value`, or with none when
    // it is left out.
    function close(item, value) {
        return PopupStack.closeFor(item, value)
    }
}

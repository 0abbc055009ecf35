import QtQuick
import QtQuick.Controls
import Zirv.Ui

// The root page stack with the app's four route transitions. Pages arrive
// through pushRoute(component, properties, route) with a PageTransitions
// route; a pop plays the way back of the route the page came with.
StackView {
    id: stack

    // The route whose transitions play now; set just before each change.
    property int activeRoute: PageTransitions.SharedAxis
    // The route of each page below the first, bottom to top.
    property var _routes: []
    readonly property string activeMotion: PageTransitions.motion(activeRoute, width)
    readonly property int forwardMs: PageTransitions.forwardMs(activeRoute)
    readonly property int backMs: PageTransitions.backMs(activeRoute)

    function pushRoute(component, properties, route) {
        const r = route === undefined ? PageTransitions.SharedAxis : route
        _trim()
        activeRoute = r
        const item = push(component, properties || {})
        _routes.push(r)
        return item
    }
    function replaceRoute(component, properties, route) {
        const r = route === undefined ? PageTransitions.SharedAxis : route
        _trim()
        activeRoute = r
        const item = replace(component, properties || {})
        if (_routes.length > 0)
            _routes[_routes.length - 1] = r
        return item
    }
    function popRoute() {
        _trim()
        if (depth <= 1)
            return null
        activeRoute = _routes.length > 0 ? _routes[_routes.length - 1] : PageTransitions.SharedAxis
        _routes.pop()
        return pop()
    }
    function popToRoot() {
        _trim()
        if (depth <= 1)
            return
        activeRoute = _routes.length > 0 ? _routes[_routes.length - 1] : PageTransitions.SharedAxis
        _routes = []
        pop(null)
    }
    // Pops made around these functions (clear, a pop of several) leave
    // routes for pages that are gone.
    function _trim() {
        while (_routes.length > Math.max(0, depth - 1))
            _routes.pop()
    }

    readonly property QtObject _set: activeMotion === "sharedAxis" ? sharedAxis
                                   : activeMotion === "fadeThrough" ? fadeThrough
                                   : activeMotion === "slide" ? slide : fadeZoom

    pushEnter: _set.pushEnter
    pushExit: _set.pushExit
    popEnter: _set.popEnter
    popExit: _set.popExit
    replaceEnter: _set.pushEnter
    replaceExit: _set.pushExit

    // The horizontal shared axis: the pages slide 30 px and cross-fade,
    // the incoming one fading in after the first 30 % of the time.
    QtObject {
        id: sharedAxis
        property Transition pushEnter: Transition {
            ParallelAnimation {
                NumberAnimation { property: "x"; from: 30; to: 0; duration: stack.forwardMs; easing.type: Easing.OutCubic }
                SequentialAnimation {
                    PropertyAction { property: "opacity"; value: 0 }
                    PauseAnimation { duration: stack.forwardMs * 0.3 }
                    NumberAnimation { property: "opacity"; to: 1; duration: stack.forwardMs * 0.7; easing.type: Easing.OutCubic }
                }
            }
        }
        property Transition pushExit: Transition {
            ParallelAnimation {
                NumberAnimation { property: "x"; from: 0; to: -30; duration: stack.forwardMs; easing.type: Easing.OutCubic }
                NumberAnimation { property: "opacity"; from: 1; to: 0; duration: stack.forwardMs * 0.3; easing.type: Easing.InCubic }
            }
        }
        property Transition popEnter: Transition {
            ParallelAnimation {
                NumberAnimation { property: "x"; from: -30; to: 0; duration: stack.backMs; easing.type: Easing.OutCubic }
                SequentialAnimation {
                    PropertyAction { property: "opacity"; value: 0 }
                    PauseAnimation { duration: stack.backMs * 0.3 }
                    NumberAnimation { property: "opacity"; to: 1; duration: stack.backMs * 0.7; easing.type: Easing.OutCubic }
                }
            }
        }
        property Transition popExit: Transition {
            ParallelAnimation {
                NumberAnimation { property: "x"; from: 0; to: 30; duration: stack.backMs; easing.type: Easing.OutCubic }
                NumberAnimation { property: "opacity"; from: 1; to: 0; duration: stack.backMs * 0.3; easing.type: Easing.InCubic }
            }
        }
    }

    // Fade through: the old page fades out in the first 35 %, then the new
    // one fades in while it grows from 92 % to full size.
    QtObject {
        id: fadeThrough
        property Transition pushEnter: Transition {
            SequentialAnimation {
                PropertyAction { property: "opacity"; value: 0 }
                PauseAnimation { duration: stack.forwardMs * 0.35 }
                ParallelAnimation {
                    NumberAnimation { property: "opacity"; to: 1; duration: stack.forwardMs * 0.65; easing.type: Easing.OutCubic }
                    NumberAnimation { property: "scale"; from: 0.92; to: 1; duration: stack.forwardMs * 0.65; easing.type: Easing.OutCubic }
                }
            }
        }
        property Transition pushExit: Transition {
            NumberAnimation { property: "opacity"; from: 1; to: 0; duration: stack.forwardMs * 0.35; easing.type: Easing.InCubic }
        }
        property Transition popEnter: Transition {
            SequentialAnimation {
                PropertyAction { property: "opacity"; value: 0 }
                PauseAnimation { duration: stack.backMs * 0.35 }
                ParallelAnimation {
                    NumberAnimation { property: "opacity"; to: 1; duration: stack.backMs * 0.65; easing.type: Easing.OutCubic }
                    NumberAnimation { property: "scale"; from: 0.92; to: 1; duration: stack.backMs * 0.65; easing.type: Easing.OutCubic }
                }
            }
        }
        property Transition popExit: Transition {
            NumberAnimation { property: "opacity"; from: 1; to: 0; duration: stack.backMs * 0.35; easing.type: Easing.InCubic }
        }
    }

    // The player: the page fades in with the route and zooms from 0.95; the
    // page below stays as it is.
    QtObject {
        id: fadeZoom
        property Transition pushEnter: Transition {
            ParallelAnimation {
                NumberAnimation { property: "opacity"; from: 0; to: 1; duration: stack.forwardMs }
                NumberAnimation { property: "scale"; from: 0.95; to: 1; duration: stack.forwardMs; easing.type: Easing.OutCubic }
            }
        }
        property Transition pushExit: Transition {
            PauseAnimation { duration: stack.forwardMs }
        }
        property Transition popEnter: Transition {
            PropertyAction { property: "opacity"; value: 1 }
        }
        property Transition popExit: Transition {
            ParallelAnimation {
                NumberAnimation { property: "opacity"; from: 1; to: 0; duration: stack.backMs }
                NumberAnimation { property: "scale"; from: 1; to: 0.95; duration: stack.backMs; easing.type: Easing.OutCubic }
            }
        }
    }

    // Phone width: the player page slides in from one page width to the right.
    QtObject {
        id: slide
        property Transition pushEnter: Transition {
            NumberAnimation { property: "x"; from: stack.width; to: 0; duration: stack.forwardMs; easing.type: Easing.OutCubic }
        }
        property Transition pushExit: Transition {
            PauseAnimation { duration: stack.forwardMs }
        }
        property Transition popEnter: Transition {
            PropertyAction { property: "opacity"; value: 1 }
        }
        property Transition popExit: Transition {
            NumberAnimation { property: "x"; from: 0; to: stack.width; duration: stack.backMs; easing.type: Easing.OutCubic }
        }
    }
}

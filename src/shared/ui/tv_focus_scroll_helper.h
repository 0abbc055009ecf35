#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QQuickItem>
#include <optional>

// The two rules that keep a focused control in view, as plain arithmetic in
// the scrollable's own terms: `offset` is the current scroll offset (0 at the
// start of the content), positions are relative to the viewport's leading
// edge, `viewport` is its extent and `maxExtent` the largest offset.
struct TvScrollRules {
    // Horizontal rows: the control's centre on the viewport's centre, clamped
    // to the row (so its first and last cards stay at the ends).
    static double centerTarget(double offset, double x, double width, double viewport,
                               double maxExtent);
    // Vertical pages: back to the top within the first screen of content, the
    // bottom 20 px above the lower edge for a control that sticks out below,
    // the top on the 30 % line for one above it. None when nothing is to be
    // done or the correction is 1 px or less.
    static std::optional<double> verticalTarget(double offset, double top, double height,
                                                double viewport, double maxExtent);
};

// Scrolls the enclosing scrollables (Flickable, ListView, GridView ...) so
// that a control is in view: the nearest horizontal one centres it, the
// nearest vertical one brings it in; both may move. Animated over 200 ms with
// an ease-out cubic curve.
class TvFocusScrollHelper : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QObject::QObject;

    static void scrollToVisible(QQuickItem* control);
    // One frame later, after the layout the focus change caused, and only
    // while the control is still on screen.
    static void scrollToVisibleLater(QQuickItem* control);

    Q_INVOKABLE void scrollItemToVisible(QQuickItem* control) { scrollToVisibleLater(control); }

    // The running scroll animation of a scrollable on one axis ("contentX" or
    // "contentY"), for whoever needs to know where it is going.
    static QObject* runningAnimation(QQuickItem* scrollable, const char* property);
};

/*
 * Brings a control into view by moving the scrollables around it, at most one per axis. The
 * control's parents are walked upwards to find those scrollables, its place is measured against
 * each viewport, and TvScrollRules turns the numbers into a target offset that is then animated.
 * The rules count offsets from 0 at the start of the content, so the scrollable's origin is
 * subtracted before they are asked and added back afterwards. No animation is kept in a member: it
 * lives as a named child of its scrollable, and that name is how a later scroll finds and replaces
 * it.
 */
#include "shared/ui/tv_focus_scroll_helper.h"

#include <QPointer>
#include <QPropertyAnimation>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>
#include <algorithm>
#include <cmath>

namespace {

constexpr int kDurationMs = 200;
constexpr double kZone = 0.3;
constexpr double kBottomGap = 20;
// Serves twice in verticalTarget: an offset up to this counts as already at the top, and a move no
// longer than this is dropped.
constexpr double kMinCorrection = 1;

// Content smaller than the view makes maxExtent negative (500 in a view of 800 gives -300).
// Raising it to 0 keeps std::clamp's bounds in order, which it requires, and pins the result to 0.
double clampTo(double value, double maxExtent) {
    return std::clamp(value, 0.0, std::max(maxExtent, 0.0));
}

bool isScrollable(const QQuickItem* item) {
    return item->inherits("QQuickFlickable");
}

// Bit values: both is horizontal | vertical, so callers test one axis with &.
enum class Axes { none = 0, horizontal = 1, vertical = 2, both = 3 };

// The axis a scrollable moves along: a list's orientation, a grid's flow,
// else the Flickable's flick direction (automatic: wherever the content is
// larger than the view).
Axes axesOf(const QQuickItem* flickable) {
    const QVariant orientation = flickable->property("orientation");
    if (orientation.isValid() && flickable->inherits("QQuickListView")) {
        return orientation.toInt() == Qt::Horizontal ? Axes::horizontal : Axes::vertical;
    }
    if (flickable->inherits("QQuickGridView")) {
        // GridView.FlowLeftToRight (0) scrolls vertically.
        return flickable->property("flow").toInt() == 0 ? Axes::vertical : Axes::horizontal;
    }
    switch (flickable->property("flickableDirection").toInt()) {
        case 1:  // HorizontalFlick
            return Axes::horizontal;
        case 2:  // VerticalFlick
            return Axes::vertical;
        case 3:  // HorizontalAndVerticalFlick
            return Axes::both;
        default: {
            int axes = 0;
            // Any difference counts, so content smaller than the view also claims the axis; its
            // target is then clamped to 0.
            if (flickable->property("contentWidth").toReal() != flickable->width()) {
                axes |= int(Axes::horizontal);
            }
            if (flickable->property("contentHeight").toReal() != flickable->height()) {
                axes |= int(Axes::vertical);
            }
            return Axes(axes);
        }
    }
}

void animateTo(QQuickItem* flickable, const char* property, double value) {
    // Two animations on one property would both write it on every tick, so the earlier one is
    // stopped first.
    if (auto* running = qobject_cast<QPropertyAnimation*>(
            TvFocusScrollHelper::runningAnimation(flickable, property))) {
        running->stop();
        running->deleteLater();
    }
    // No start value is set, so the scroll begins at the property's current value and a change of
    // target halfway does not jump. The scrollable is the parent: the animation dies with it and
    // can be found among its children.
    auto* animation = new QPropertyAnimation(flickable, property, flickable);
    // Must stay the same name that runningAnimation builds, such as "tvScroll_contentX".
    animation->setObjectName(QStringLiteral("tvScroll_") + QLatin1String(property));
    animation->setDuration(kDurationMs);
    animation->setEasingCurve(QEasingCurve::OutCubic);
    animation->setEndValue(value);
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void centerHorizontally(QQuickItem* flickable, QQuickItem* control) {
    const double origin = flickable->property("originX").toReal();
    const double offset = flickable->property("contentX").toReal() - origin;
    const double viewport = flickable->width();
    const double maxExtent = flickable->property("contentWidth").toReal() - viewport;
    // Mapped to the scrollable itself, not to its content, so x already reflects the current
    // scroll and offset + x is the place within the content.
    const double x = control->mapToItem(flickable, QPointF(0, 0)).x();
    const double target =
        TvScrollRules::centerTarget(offset, x, control->width(), viewport, maxExtent);
    if (std::abs(target - offset) > 0.0) {
        animateTo(flickable, "contentX", origin + target);
    }
}

void bringInVertically(QQuickItem* flickable, QQuickItem* control) {
    const double origin = flickable->property("originY").toReal();
    const double offset = flickable->property("contentY").toReal() - origin;
    const double viewport = flickable->height();
    const double maxExtent = flickable->property("contentHeight").toReal() - viewport;
    const double top = control->mapToItem(flickable, QPointF(0, 0)).y();
    // Without a target nothing is touched, and a scroll already under way runs on.
    const std::optional<double> target =
        TvScrollRules::verticalTarget(offset, top, control->height(), viewport, maxExtent);
    if (target) {
        animateTo(flickable, "contentY", origin + *target);
    }
}

}  // namespace

double TvScrollRules::centerTarget(double offset, double x, double width, double viewport,
                                   double maxExtent) {
    // With offset 400, x 900, width 200 and viewport 1280 the result is 400 + 900 + 100 - 640 =
    // 760; a maxExtent of 700 would cut it to 700.
    return clampTo(offset + x + width / 2 - viewport / 2, maxExtent);
}

std::optional<double> TvScrollRules::verticalTarget(double offset, double top, double height,
                                                    double viewport, double maxExtent) {
    const double bottom = top + height;
    const double zone = kZone * viewport;
    // offset + top is the control's place in the content, so this asks whether it starts within
    // the first viewport height, wherever the page is scrolled now.
    const bool nearTop = offset + top <= viewport;
    double target = offset;
    if (top >= 0 && bottom <= viewport) {
        // A control wholly in view stays put, except in the first screen when it sits in the upper
        // 30 % of a scrolled page. In a viewport of 1000 with offset 200 and top 100, the page
        // goes back to 0 and the control lands at 300.
        if (!(nearTop && top < zone && offset > kMinCorrection)) {
            return std::nullopt;
        }
        target = 0;
    } else if (nearTop) {
        target = 0;
    } else if (top >= zone) {
        if (bottom > viewport - kBottomGap) {
            // In a viewport of 1000, offset 1500 and bottom 1100 give 1500 + 1100 - 1000 + 20 =
            // 1620, which puts the bottom at 980.
            target = offset + bottom - viewport + kBottomGap;
        }
    } else {
        // Also reached by a tall control that starts inside the zone and runs past the lower edge.
        // In a viewport of 1000, offset 1500 and top -100 give 1500 - 100 - 300 = 1100, which puts
        // the top at 300.
        target = offset + top - zone;
    }
    // Clamped before the comparison, so a page already at its end reports no move instead of a
    // target it cannot reach.
    target = clampTo(target, maxExtent);
    if (std::abs(target - offset) <= kMinCorrection) {
        return std::nullopt;
    }
    return target;
}

QObject* TvFocusScrollHelper::runningAnimation(QQuickItem* scrollable, const char* property) {
    if (!scrollable) {
        return nullptr;
    }
    // A scrollable nested in the content may own an animation of the same name; looking at direct
    // children only keeps the two apart.
    return scrollable->findChild<QPropertyAnimation*>(
        QStringLiteral("tvScroll_") + QLatin1String(property), Qt::FindDirectChildrenOnly);
}

void TvFocusScrollHelper::scrollToVisible(QQuickItem* control) {
    if (!control || !control->window() || !control->isVisible() ||
        (control->width() <= 0 && control->height() <= 0)) {
        return;
    }
    QQuickItem* horizontal = nullptr;
    QQuickItem* vertical = nullptr;
    // The nearest scrollable wins on each axis, and one that moves both ways can fill both places.
    // For a card in a row on a page, the row is taken for horizontal and the walk goes on to the
    // page for vertical.
    for (QQuickItem* up = control->parentItem(); up && !(horizontal && vertical);
         up = up->parentItem()) {
        if (!isScrollable(up)) {
            continue;
        }
        const int axes = int(axesOf(up));
        if (!horizontal && (axes & int(Axes::horizontal))) {
            horizontal = up;
        }
        if (!vertical && (axes & int(Axes::vertical))) {
            vertical = up;
        }
    }
    if (horizontal) {
        centerHorizontally(horizontal, control);
    }
    if (vertical) {
        bringInVertically(vertical, control);
    }
}

void TvFocusScrollHelper::scrollToVisibleLater(QQuickItem* control) {
    QPointer<QQuickItem> target(control);
    // The timer fires once control is back in the event loop. By then the control may be hidden,
    // out of its window or destroyed, hence the guarded pointer and the repeated checks.
    QTimer::singleShot(0, control, [target] {
        if (!target || !target->window() || !target->isVisible()) {
            return;
        }
        // The layout the focus change caused, done before anything is measured.
        for (QQuickItem* up = target; up; up = up->parentItem()) {
            // Layouts place their children while polishing; without this the measurements could
            // use positions from before the focus change.
            up->ensurePolished();
        }
        scrollToVisible(target);
    });
}

#include "moc_tv_focus_scroll_helper.cpp"

/*
 * Moves the focus between controls by key in TV mode and leaves the keys alone outside it. A focus
 * point handles Return and Select itself and ignores arrows, so they climb the parent items to the
 * nearest group; for Tab it asks the groups around it directly. A group collects its usable
 * controls anew for each key and lets TvFocusTraversal choose among their scene rectangles and
 * given orders. A nested group counts as one control of the outer one, and a key it finds no
 * target for goes on outwards unless the group holds that arrow.
 */
#include "shared/ui/tv_focus.h"

#include <QtQml/qqml.h>
#include <QKeyEvent>
#include <QQuickWindow>

#include "core/providers/layout_mode.h"
#include "shared/ui/tv_focus_scroll_helper.h"
#include "shared/ui/tv_focus_traversal.h"

// Repeats are refused first, so a held key activates once. Select counts with any modifiers,
// Return only without the keypad modifier.
bool TvKeys::activates(int key, Qt::KeyboardModifiers modifiers, bool autoRepeat) {
    if (autoRepeat) {
        return false;
    }
    if (key == Qt::Key_Select) {
        return true;
    }
    return key == Qt::Key_Return && !(modifiers & Qt::KeypadModifier);
}

bool TvKeys::activates(const QKeyEvent& event) {
    return event.type() == QEvent::KeyPress &&
           activates(event.key(), event.modifiers(), event.isAutoRepeat());
}

TvFocusPoint::TvFocusPoint(QQuickItem* parent) : QQuickItem(parent) {
    connect(&ProcessLayoutMode::instance(), &ProcessLayoutMode::modeChanged, this,
            &TvFocusPoint::followLayoutMode);
    // modeChanged reports later changes only, so the present mode is taken over here.
    followLayoutMode();
}

void TvFocusPoint::followLayoutMode() {
    const bool tv = ProcessLayoutMode::instance().isTVMode();
    // gather() finds controls by this same flag, so outside TV mode a focus point is no candidate
    // of any group.
    setActiveFocusOnTab(tv);
    if (tv != _tvMode) {
        _tvMode = tv;
        Q_EMIT tvModeChanged();
    }
    // Runs after _tvMode is set, which it reads: a control that already has the active focus
    // becomes focused or loses that state when the mode switches.
    updateFocused();
}

// Only stores the wish. The focus is taken on completion or on entering a window, so turning this
// on later does not move it.
void TvFocusPoint::setAutofocus(bool autofocus) {
    if (autofocus == _autofocus) {
        return;
    }
    _autofocus = autofocus;
    Q_EMIT autofocusChanged();
}

void TvFocusPoint::componentComplete() {
    QQuickItem::componentComplete();
    takeAutofocus();
}

// Called from two places because the item may be completed before it has a window, or the other
// way round; without a window there is no active focus to take.
void TvFocusPoint::takeAutofocus() {
    if (_autofocus && _tvMode && window()) {
        forceActiveFocus(Qt::OtherFocusReason);
    }
}

void TvFocusPoint::itemChange(ItemChange change, const ItemChangeData& data) {
    QQuickItem::itemChange(change, data);
    if (change == ItemActiveFocusHasChanged) {
        updateFocused();
    } else if (change == ItemSceneChange && data.window) {
        takeAutofocus();
    }
}

void TvFocusPoint::updateFocused() {
    const bool focused = _tvMode && hasActiveFocus();
    if (focused == _focused) {
        return;
    }
    _focused = focused;
    Q_EMIT focusedChanged();
    // Scrolls only when the focus is gained; losing it must not move the view.
    if (_focused) {
        TvFocusScrollHelper::scrollToVisibleLater(this);
    }
}

void TvFocusPoint::keyPressEvent(QKeyEvent* event) {
    // Qt keeps the focus on an item that hides (a player's faded-out
    // controls): what is not on screen is never pressed by a key.
    if (!isVisible()) {
        event->ignore();
        return;
    }
    if (_tvMode && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Select) &&
        TvKeys::activates(*event)) {
        // Handled also without an action: Return never reaches what lies beyond a focused control.
        event->accept();
        Q_EMIT activated();
        return;
    }
    // Qt moves the focus along its own tab chain before a key reaches the
    // items around; in TV mode the groups' order decides instead.
    if (_tvMode && (event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab)) {
        // The innermost group is asked first. One that has no target returns false, and the next
        // group outwards gets its turn.
        for (QQuickItem* up = parentItem(); up; up = up->parentItem()) {
            auto* group = qobject_cast<TvFocusGroup*>(up);
            if (group && group->traverse(*event)) {
                event->accept();
                return;
            }
        }
    }
    // An ignored key passes to the parent item, which is how arrows reach
    // TvFocusGroup::keyPressEvent.
    event->ignore();
}

TvFocusOrder* TvFocusOrder::qmlAttachedProperties(QObject* object) {
    return new TvFocusOrder(object);
}

void TvFocusOrder::setOrder(double order) {
    // NaN is unequal to itself, so without the second test setting NaN again would signal a change
    // each time.
    if (order == _order || (std::isnan(order) && std::isnan(_order))) {
        return;
    }
    _order = order;
    Q_EMIT orderChanged();
}

TvFocusGroup::TvFocusGroup(QQuickItem* parent) : QQuickItem(parent) {
    setFlag(ItemIsFocusScope, false);
}

void TvFocusGroup::setPolicy(Policy policy) {
    if (policy == _policy) {
        return;
    }
    _policy = policy;
    Q_EMIT policyChanged();
}

namespace {

bool usable(const QQuickItem* item) {
    return item->isVisible() && item->isEnabled();
}

// Goes down in child order. A hidden or disabled item is skipped with all it contains, and the
// descent stops at a control or a nested group. A nested group without candidates is left out, so
// the focus cannot be sent to a group that has nowhere to put it.
void gather(QQuickItem* item, QList<QQuickItem*>& out) {
    for (QQuickItem* child : item->childItems()) {
        if (!usable(child)) {
            continue;
        }
        if (auto* group = qobject_cast<TvFocusGroup*>(child)) {
            if (!group->candidates().isEmpty()) {
                out.append(group);
            }
            continue;
        }
        if (child->activeFocusOnTab()) {
            out.append(child);
            continue;
        }
        gather(child, out);
    }
}

// The number given to the control, or to a view around it below the group
// (the focus point of a TvFocusHighlight sits inside the item that has it).
std::optional<double> orderOf(const QQuickItem* item, const QQuickItem* group) {
    // The nearest number wins. The walk stops below the group, whose own number places it within
    // the outer group. Passing false looks an attached object up without creating one.
    for (const QQuickItem* up = item; up && up != group; up = up->parentItem()) {
        auto* attached = qobject_cast<TvFocusOrder*>(
            qmlAttachedPropertiesObject<TvFocusOrder>(const_cast<QQuickItem*>(up), false));
        if (attached && attached->hasOrder()) {
            return attached->order();
        }
    }
    return std::nullopt;
}

}  // namespace

QList<QQuickItem*> TvFocusGroup::collect() const {
    QList<QQuickItem*> found;
    gather(const_cast<TvFocusGroup*>(this), found);
    return found;
}

QList<QQuickItem*> TvFocusGroup::candidates() const {
    const QList<QQuickItem*> found = collect();
    QList<TvFocusCandidate> geometry;
    for (QQuickItem* item : found) {
        // Scene coordinates make controls under different parents comparable.
        geometry.append({item->mapRectToScene(QRectF(0, 0, item->width(), item->height())),
                         orderOf(item, this)});
    }
    QList<QQuickItem*> ordered;
    // The result holds indexes into geometry, which runs parallel to found: 2, 0, 1 gives
    // found[2], found[0], found[1].
    for (int index : TvFocusTraversal::ordered(geometry, _policy == ReadingOrder)) {
        ordered.append(found[index]);
    }
    return ordered;
}

// A group passes the focus on to its own first candidate, through as many levels as are nested.
void TvFocusGroup::focusCandidate(QQuickItem* candidate) {
    if (auto* group = qobject_cast<TvFocusGroup*>(candidate)) {
        group->focusFirst();
        return;
    }
    candidate->forceActiveFocus(Qt::OtherFocusReason);
}

bool TvFocusGroup::focusFirst() {
    const QList<QQuickItem*> ordered = candidates();
    if (ordered.isEmpty()) {
        return false;
    }
    focusCandidate(ordered.first());
    return true;
}

void TvFocusGroup::setHeldArrows(Qt::Orientations held) {
    if (held == _heldArrows) {
        return;
    }
    _heldArrows = held;
    Q_EMIT heldArrowsChanged();
}

void TvFocusGroup::keyPressEvent(QKeyEvent* event) {
    if (traverse(*event)) {
        event->accept();
        return;
    }
    // A key reaches the group only from a control inside it.
    const bool horizontal = event->key() == Qt::Key_Left || event->key() == Qt::Key_Right;
    const bool vertical = event->key() == Qt::Key_Up || event->key() == Qt::Key_Down;
    // With Horizontal held, a Right that finds no target ends here, while a Down without one is
    // ignored and goes on to the outer group.
    const bool held = (horizontal && _heldArrows.testFlag(Qt::Horizontal)) ||
                      (vertical && _heldArrows.testFlag(Qt::Vertical));
    event->setAccepted(held && ProcessLayoutMode::instance().isTVMode());
}

bool TvFocusGroup::traverse(const QKeyEvent& event) {
    if (!ProcessLayoutMode::instance().isTVMode()) {
        return false;
    }
    // Stays empty for Tab and Backtab, which step through the order instead of looking in a
    // direction.
    std::optional<TvFocusTraversal::Direction> direction;
    bool forward = true;
    switch (event.key()) {
        case Qt::Key_Left:
            direction = TvFocusTraversal::Direction::left;
            break;
        case Qt::Key_Right:
            direction = TvFocusTraversal::Direction::right;
            break;
        case Qt::Key_Up:
            direction = TvFocusTraversal::Direction::up;
            break;
        case Qt::Key_Down:
            direction = TvFocusTraversal::Direction::down;
            break;
        case Qt::Key_Tab:
            break;
        case Qt::Key_Backtab:
            forward = false;
            break;
        default:
            return false;
    }
    const QList<QQuickItem*> found = collect();
    if (found.isEmpty()) {
        return false;
    }
    QList<TvFocusCandidate> geometry;
    for (QQuickItem* item : found) {
        geometry.append({item->mapRectToScene(QRectF(0, 0, item->width(), item->height())),
                         orderOf(item, this)});
    }
    int current = -1;
    QQuickItem* focused = window() ? window()->activeFocusItem() : nullptr;
    // Climbs from the focused item to the first ancestor in the list, so focus deep inside a
    // nested group counts as that group. If nothing matches, current stays -1.
    for (QQuickItem* up = focused; up && current < 0; up = up->parentItem()) {
        current = int(found.indexOf(up));
    }
    // Leaving a nested group, the arrow starts from its focused control, not
    // from the whole group (a page's group spans the window under the header).
    if (current >= 0 && qobject_cast<TvFocusGroup*>(found[current]) && focused) {
        geometry[current].rect =
            focused->mapRectToScene(QRectF(0, 0, focused->width(), focused->height()));
    }
    std::optional<int> target;
    if (current < 0) {
        // Nothing of the group has the focus yet: its first control takes it.
        target = TvFocusTraversal::ordered(geometry, _policy == ReadingOrder).first();
    } else if (direction) {
        target = TvFocusTraversal::inDirection(geometry, current, *direction);
    } else {
        target = TvFocusTraversal::step(geometry, current, forward, _policy == ReadingOrder);
    }
    if (!target) {
        return false;  // nowhere to go here: the group around may know
    }
    focusCandidate(found[*target]);
    return true;
}

#include "moc_tv_focus.cpp"

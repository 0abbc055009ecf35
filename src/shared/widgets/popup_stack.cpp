/*
 * Keeps the open modal surfaces as a bottom-to-top list of weak pointers and finishes each through
 * one completion path. Closing, dismissing and deleting a handle all reach complete(), which lets
 * the stack dismiss the surfaces above, records the result, emits closed and then resumes the
 * waiting coroutines. The stack reacts to closed by dropping the handle, and to content or window
 * changes by working out the topmost item of each window for the shield. Slots and coroutines may
 * call back in during these steps, so the order of the state changes matters.
 */
#include "shared/widgets/popup_stack.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <algorithm>

#include "shared/widgets/modal_shield.h"

#include "shared/ui/app_key_intents.h"
#include "shared/ui/responsive_utils.h"
#include "shared/ui/tv_focus.h"

PopupHandle::PopupHandle(QString kind, QObject* parent)
    : QObject(parent), _kind(std::move(kind)), _state(std::make_shared<State>()) {}

PopupHandle::~PopupHandle() {
    complete(std::nullopt);
}

QQuickItem* PopupHandle::contentItem() const {
    return _contentItem;
}

void PopupHandle::setContentItem(QQuickItem* item) {
    if (_contentItem == item)
        return;
    _contentItem = item;
    Q_EMIT contentItemChanged();
}

void PopupHandle::close(const QVariant& value) {
    complete(value.isValid() ? PopupResult(value) : std::nullopt);
}

void PopupHandle::dismiss() {
    complete(std::nullopt);
}

PopupHandle::Awaiter PopupHandle::wait() const {
    return Awaiter{_state};
}

void PopupHandle::complete(PopupResult result) {
    if (_state->done)
        return;
    // Emptying the hook before calling it makes it run at most once. Closing the surfaces above
    // runs slots and coroutines that may complete this very handle, hence the second check of
    // done.
    if (std::function<void()> before = std::exchange(_beforeComplete, {}))
        before();
    if (_state->done)
        return;
    // The state is shared with the awaiters: it stays valid while they run,
    // also when one of them deletes this handle.
    const std::shared_ptr<State> state = _state;
    // Set before anything outside runs: a nested close() then returns at once, and a coroutine
    // that awaits now does not suspend after the waiters were taken.
    state->done = true;
    state->result = std::move(result);
    Q_EMIT closed(state->result.value_or(QVariant()), state->result.has_value());
    // Moved to a local list so that resuming a coroutine cannot change the vector being walked.
    const std::vector<std::coroutine_handle<>> waiters = std::exchange(state->waiters, {});
    for (std::coroutine_handle<> waiter : waiters)
        waiter.resume();
}

PopupStack::PopupStack(QObject* parent) : QObject(parent), _shield(new ModalShield(this)) {}

PopupStack::~PopupStack() {
    // Top first, as they would close.
    while (!_handles.isEmpty()) {
        // Taken off the list before deletion, so the closed signal sent by the handle's destructor
        // finds nothing to remove and schedules no second deletion.
        QPointer<PopupHandle> handle = _handles.takeLast();
        delete handle.data();
    }
    _shield->update({});
}

PopupHandle* PopupStack::top() const {
    for (auto it = _handles.crbegin(); it != _handles.crend(); ++it) {
        if (*it)
            return *it;
    }
    return nullptr;
}

QList<PopupHandle*> PopupStack::handles() const {
    QList<PopupHandle*> out;
    for (const QPointer<PopupHandle>& handle : _handles) {
        if (handle)
            out << handle.data();
    }
    return out;
}

PopupHandle* PopupStack::open(const QString& kind) {
    auto* handle = new PopupHandle(kind, this);
    _handles.append(handle);
    // The raw pointer is fine to capture because the hook is stored in the handle itself.
    handle->_beforeComplete = [this, handle] { closeAbove(handle); };
    // Connected before the handle is returned, so with direct connections the surface has left the
    // stack by the time a caller's own closed slots run.
    connect(handle, &PopupHandle::closed, this, [this, handle] { remove(handle); });
    // The surface's window is known once it is shown in the window's overlay;
    // a surface whose content went away is closed.
    connect(handle, &PopupHandle::contentItemChanged, this, [this, handle] {
        if (QQuickItem* item = handle->contentItem()) {
            connect(item, &QQuickItem::windowChanged, this, &PopupStack::updateShield,
                    Qt::UniqueConnection);
            connect(item, &QObject::destroyed, handle, &PopupHandle::dismiss,
                    Qt::UniqueConnection);
        }
        updateShield();
    });
    Q_EMIT depthChanged();
    return handle;
}

void PopupStack::updateShield() {
    QList<QQuickItem*> tops;
    for (const QPointer<PopupHandle>& handle : _handles) {
        QQuickItem* item = handle ? handle->contentItem() : nullptr;
        // Content not yet in a window is left out; windowChanged brings it back here once it
        // enters one.
        if (!item || !item->window())
            continue;
        // Bottom to top: a later surface of the same window replaces the earlier.
        auto same = std::find_if(tops.begin(), tops.end(), [&](QQuickItem* top) {
            return top->window() == item->window();
        });
        if (same != tops.end())
            *same = item;
        else
            tops.append(item);
    }
    _shield->update(tops);
}

void PopupStack::closeAbove(PopupHandle* handle) {
    // Top down: a confirmation over a dialog closes before the dialog.
    while (!_handles.isEmpty() && _handles.last() != handle && _handles.contains(handle)) {
        QPointer<PopupHandle> above = _handles.last();
        if (above)
            above->dismiss();
        else
            _handles.removeLast();
    }
}

void PopupStack::remove(PopupHandle* handle) {
    if (!_handles.removeOne(handle))
        return;
    // Deferred because this runs inside the handle's own closed signal, with complete() still on
    // the call stack.
    handle->deleteLater();
    updateShield();
    Q_EMIT depthChanged();
}

bool PopupStack::dismissTop() {
    PopupHandle* handle = top();
    if (!handle)
        return false;
    handle->dismiss();
    return true;
}

bool PopupStack::handleKey(int key, int modifiers) {
    if (!top())
        return false;
    const AppKeyIntent intent =
        intentForKey(key, Qt::KeyboardModifiers(modifiers), ResponsiveUtils::isTVMode());
    if (intent != AppKeyIntent::GoBackIntent)
        return false;
    return dismissTop();
}

PopupHandle* PopupStack::handleFor(QQuickItem* item) const {
    // Walks outwards from the item, so the nearest enclosing content decides. A null item goes
    // straight to the top surface.
    for (QQuickItem* up = item; up; up = up->parentItem()) {
        for (const QPointer<PopupHandle>& handle : _handles) {
            if (handle && handle->contentItem() == up)
                return handle;
        }
    }
    return top();
}

bool PopupStack::closeFor(QQuickItem* item, const QVariant& value) {
    PopupHandle* handle = handleFor(item);
    // Because handleFor falls back to the top surface, this happens only when no live handle is
    // left.
    if (!handle)
        return false;
    handle->close(value);
    return true;
}

namespace {

TvFocusPoint* autofocusPoint(QQuickItem* item) {
    // Depth first, in child order. A hidden or disabled child rules out its whole subtree, so
    // focus cannot land on a point inside it.
    for (QQuickItem* child : item->childItems()) {
        if (!child->isVisible() || !child->isEnabled())
            continue;
        if (auto* point = qobject_cast<TvFocusPoint*>(child); point && point->autofocus())
            return point;
        if (TvFocusPoint* found = autofocusPoint(child))
            return found;
    }
    return nullptr;
}

}  // namespace

bool PopupStack::focusInitial(QQuickItem* group) {
    if (!group)
        return false;
    if (TvFocusPoint* point = autofocusPoint(group)) {
        point->forceActiveFocus(Qt::OtherFocusReason);
        return true;
    }
    if (auto* focusGroup = qobject_cast<TvFocusGroup*>(group))
        return focusGroup->focusFirst();
    return false;
}

#include "moc_popup_stack.cpp"

/*
 * Blocks pointer and key input to the page beneath a modal surface, window by window. update()
 * compares the windows it is given with those already shielded: new ones are shielded, known ones
 * only get their new top surface, and the rest are released. Shielding records each covered item's
 * clip and mask before replacing them, and release() writes those records back, so a window must
 * not be shielded again before its release.
 */
#include "shared/widgets/modal_shield.h"

#include <QEvent>
#include <algorithm>
#include <QQuickItem>
#include <QQuickWindow>

namespace {

// A containment mask that holds no point: an item clipped to it is no
// target of any pointer, and neither is anything inside it.
class NothingInside : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    // Has to be invokable, since Qt Quick calls a mask's contains() through the meta-object
    // system.
    Q_INVOKABLE bool contains(const QPointF&) const { return false; }
};

bool isOverlay(const QQuickItem* item) {
    // Matching by class name avoids needing the overlay's own header.
    return item->inherits("QQuickOverlay");
}

bool insideOverlay(const QQuickItem* item) {
    for (const QQuickItem* up = item; up; up = up->parentItem()) {
        if (isOverlay(up))
            return true;
    }
    return false;
}

bool isKeyEvent(QEvent::Type type) {
    // ShortcutOverride is sent ahead of the key press, so focus can already move before shortcuts
    // are considered.
    return type == QEvent::KeyPress || type == QEvent::KeyRelease ||
           type == QEvent::ShortcutOverride;
}

}  // namespace

ModalShield::ModalShield(QObject* parent) : QObject(parent), _mask(new NothingInside(this)) {}

ModalShield::~ModalShield() {
    // Runs before QObject deletes its children, so the items get their own masks back while the
    // shared one still exists.
    for (Window& entry : _windows)
        release(entry);
}

bool ModalShield::isShielded(const QQuickWindow* window) const {
    for (const Window& entry : _windows) {
        if (entry.window == window)
            return true;
    }
    return false;
}

void ModalShield::update(const QList<QQuickItem*>& topSurfaces) {
    QList<Window> next;
    for (QQuickItem* surface : topSurfaces) {
        QQuickWindow* window = surface ? surface->window() : nullptr;
        if (!window)
            continue;
        // With A and B shielded and surfaces in B and C given, B's entry moves over with its saved
        // state, C is shielded and A is left behind for release. Each window may appear only once
        // in the list, because a moved entry is no longer found here.
        auto known = std::find_if(_windows.begin(), _windows.end(),
                                  [&](const Window& w) { return w.window == window; });
        if (known != _windows.end()) {
            known->surface = surface;
            next.append(std::move(*known));
            _windows.erase(known);
        } else {
            Window entry{window, surface, {}};
            shield(entry);
            next.append(std::move(entry));
        }
    }
    for (Window& gone : _windows)
        release(gone);
    _windows = std::move(next);
}

void ModalShield::shield(Window& entry) {
    QQuickItem* scene = entry.window->contentItem();
    const QList<QQuickItem*> children = scene->childItems();
    auto overlay = std::find_if(children.begin(), children.end(), isOverlay);
    const qreal overlayZ = overlay != children.end() ? (*overlay)->z() : 0;
    for (QQuickItem* child : children) {
        // A layer drawn above the popups (the toasts) stays live.
        if (isOverlay(child) || (overlay != children.end() && child->z() > overlayZ))
            continue;
        // Saved before the two changes below; otherwise release() would restore the shield's own
        // values.
        entry.covered.append(Covered{child, child->clip(), child->property("containmentMask")});
        // Clipping is what extends the mask to the subtree: Qt Quick still looks into the children
        // of an unclipped item that does not contain the point.
        child->setClip(true);
        child->setProperty("containmentMask", QVariant::fromValue(_mask));
    }
    entry.window->installEventFilter(this);
}

void ModalShield::release(Window& entry) {
    for (const Covered& covered : entry.covered) {
        // The item may have been destroyed while covered, which leaves the QPointer null.
        if (!covered.item)
            continue;
        covered.item->setProperty("containmentMask", covered.mask);
        covered.item->setClip(covered.clip);
    }
    entry.covered.clear();
    if (entry.window)
        entry.window->removeEventFilter(this);
}

bool ModalShield::eventFilter(QObject* watched, QEvent* event) {
    if (!isKeyEvent(event->type()))
        return false;
    for (const Window& entry : _windows) {
        if (entry.window != watched || !entry.surface)
            continue;
        // A key for the page beneath goes to the top surface instead.
        QQuickItem* focused = entry.window->activeFocusItem();
        // No focus item at all also counts as outside the overlay. The event is not consumed: the
        // filter runs before the window handles the key, so the key then goes to the newly focused
        // item.
        if (!focused || !insideOverlay(focused))
            entry.surface->forceActiveFocus(Qt::PopupFocusReason);
    }
    return false;
}

#include "moc_modal_shield.cpp"
#include "modal_shield.moc"

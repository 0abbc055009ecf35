/*
 * Keeps a tree of attached scopes alongside the item tree and passes the active state down it. A
 * scope finds its parent by walking up the items, registers as its child and watches the items
 * between them for moves. Its state is its own flag or its parent's state, and a change is pushed
 * to the registered children. Creation and destruction both queue work, so that the links are
 * rebuilt once the engine's view of the attached objects is settled.
 */
#include "shared/ui/dark_content_scope.h"

#include <QtQml/qqml.h>
#include <QQuickItem>

#include "core/providers/app_theme_flags.h"
#include "shared/ui/app_theme.h"

namespace {

DarkContentScope* existingScopeOf(QQuickItem* item) {
    // Passing false only looks the scope up; true would create one on every item visited.
    return qobject_cast<DarkContentScope*>(
        qmlAttachedPropertiesObject<DarkContentScope>(item, false));
}

void forEachDescendant(QQuickItem* item, const std::function<void(QQuickItem*)>& visit) {
    for (QQuickItem* child : item->childItems()) {
        visit(child);
        forEachDescendant(child, visit);
    }
}

}  // namespace

// An owner that is not a QQuickItem leaves _item null: such a scope has no parent and depends on
// its own flag alone.
DarkContentScope::DarkContentScope(QObject* owner)
    : QObject(owner), _item(qobject_cast<QQuickItem*>(owner)) {
    // A theme change can alter the colours while the active state stays the same, so it is
    // forwarded separately.
    connect(&AppThemeFlags::instance(), &AppThemeFlags::changed, this,
            &DarkContentScope::colorsChanged);
    resolveParent();
    // This object is known to the engine only once its creation returns.
    QMetaObject::invokeMethod(this, &DarkContentScope::adoptDescendants, Qt::QueuedConnection);
}

DarkContentScope::~DarkContentScope() {
    for (const QMetaObject::Connection& c : _chain) {
        QObject::disconnect(c);
    }
    if (_parent) {
        _parent->removeChild(this);
    }
    const auto children = _children;
    for (const QPointer<DarkContentScope>& child : children) {
        if (child) {
            child->_parent = nullptr;
            // Queued so that the search runs after this scope is gone and cannot find it again.
            // Until then the child keeps its current active state.
            QMetaObject::invokeMethod(child, &DarkContentScope::resolveParent,
                                      Qt::QueuedConnection);
        }
    }
}

DarkContentScope* DarkContentScope::qmlAttachedProperties(QObject* object) {
    return new DarkContentScope(object);
}

void DarkContentScope::setEnabled(bool enabled) {
    if (enabled == _enabled) {
        return;
    }
    _enabled = enabled;
    Q_EMIT enabledChanged();
    update();
}

void DarkContentScope::addChild(DarkContentScope* child) {
    if (!_children.contains(child)) {
        _children.append(child);
    }
}

void DarkContentScope::removeChild(DarkContentScope* child) {
    _children.removeAll(child);
    _children.removeAll(nullptr);
}

void DarkContentScope::resolveParent() {
    DarkContentScope* found = nullptr;
    if (_item) {
        // The walk starts above the item, otherwise the scope would find itself, and ends at the
        // first scope met.
        for (QQuickItem* up = _item->parentItem(); up && !found; up = up->parentItem()) {
            found = existingScopeOf(up);
        }
    }
    if (found != _parent) {
        if (_parent) {
            _parent->removeChild(this);
        }
        _parent = found;
        if (_parent) {
            _parent->addChild(this);
        }
    }
    // Needed even when the parent scope is the same, because the items in between may have
    // changed.
    watchChain();
    update();
}

void DarkContentScope::watchChain() {
    for (const QMetaObject::Connection& c : _chain) {
        QObject::disconnect(c);
    }
    _chain.clear();
    if (!_item) {
        return;
    }
    // A move of this item, or of any item between it and the scope it
    // follows, may put another scope nearest.
    QQuickItem* stop = _parent ? qobject_cast<QQuickItem*>(_parent->parent()) : nullptr;
    for (QQuickItem* link = _item; link && link != stop; link = link->parentItem()) {
        _chain.append(connect(link, &QQuickItem::parentChanged, this,
                              &DarkContentScope::resolveParent, Qt::QueuedConnection));
    }
}

void DarkContentScope::adoptDescendants() {
    if (!_item) {
        return;
    }
    forEachDescendant(_item, [this](QQuickItem* descendant) {
        DarkContentScope* scope = existingScopeOf(descendant);
        // This also matches scopes that follow a nearer one below this item; they resolve to the
        // same parent again.
        if (scope && scope->_parent != this) {
            scope->resolveParent();
        }
    });
}

void DarkContentScope::update() {
    const bool active = _enabled || (_parent && _parent->isActive());
    // Stopping here is enough for the whole branch, since the children depend on this scope only
    // through its active state.
    if (active == _active) {
        return;
    }
    _active = active;
    Q_EMIT activeChanged();
    Q_EMIT colorsChanged();
    // A copy is walked because handlers of the children's signals may change the list, and the
    // guarded pointers skip a child deleted meanwhile.
    const auto children = _children;
    for (const QPointer<DarkContentScope>& child : children) {
        if (child) {
            child->update();
        }
    }
}

QColor DarkContentScope::contentSurface() const {
    return AppTheme::contentSurface(_active);
}

QColor DarkContentScope::contentTextSecondary() const {
    return AppTheme::contentTextSecondary(_active);
}

QColor DarkContentScope::contentTextMuted() const {
    return AppTheme::contentTextMuted(_active);
}

#include "moc_dark_content_scope.cpp"

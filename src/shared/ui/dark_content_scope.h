#pragma once

#include <QtQml/qqmlregistration.h>
#include <QColor>
#include <QList>
#include <QObject>
#include <QPointer>

class QQuickItem;

// Marks a subtree whose content is drawn over a dark picture while a light
// theme is active: inside it the content colours answer with their dark
// values. Set on the subtree's root, read anywhere below:
//
//     Item { DarkContentScope.enabled: true
//         Text { color: DarkContentScope.contentTextMuted } }
//
// The marker propagates down the item tree by hand: each attached object
// follows the nearest ancestor that has one, and a change reaches every
// descendant that reads it.
class DarkContentScope : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("DarkContentScope is an attached property")
    QML_ATTACHED(DarkContentScope)
    // This item is the root of a dark-content subtree.
    Q_PROPERTY(bool enabled READ isEnabled WRITE setEnabled NOTIFY enabledChanged)
    // This item is inside a dark-content subtree (its own marker included).
    Q_PROPERTY(bool isDarkContentScope READ isActive NOTIFY activeChanged)
    Q_PROPERTY(QColor contentSurface READ contentSurface NOTIFY colorsChanged)
    Q_PROPERTY(QColor contentTextSecondary READ contentTextSecondary NOTIFY colorsChanged)
    Q_PROPERTY(QColor contentTextMuted READ contentTextMuted NOTIFY colorsChanged)
public:
    explicit DarkContentScope(QObject* owner);
    ~DarkContentScope() override;
    static DarkContentScope* qmlAttachedProperties(QObject* object);

    bool isEnabled() const { return _enabled; }
    void setEnabled(bool enabled);
    bool isActive() const { return _active; }

    QColor contentSurface() const;
    QColor contentTextSecondary() const;
    QColor contentTextMuted() const;

Q_SIGNALS:
    void enabledChanged();
    void activeChanged();
    void colorsChanged();

private:
    // Finds the nearest ancestor's scope again and follows it.
    void resolveParent();
    void watchChain();
    void update();
    void addChild(DarkContentScope* child);
    void removeChild(DarkContentScope* child);
    // Descendants that followed a scope further up now have this one nearer.
    void adoptDescendants();

    QQuickItem* _item = nullptr;
    bool _enabled = false;
    bool _active = false;
    QPointer<DarkContentScope> _parent;
    QList<QPointer<DarkContentScope>> _children;
    QList<QMetaObject::Connection> _chain;
};

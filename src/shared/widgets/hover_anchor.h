#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QPointF>
#include <QVariant>

// Where a card's hover layer opens its menu. The layer keeps the place of
// the last right click or long press (in window coordinates) for its whole
// life, never clearing it: the item menu opens there, and not at all before
// one; the library menu opens there too, else at the layer's top-left.
class HoverAnchor : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool hasPointer READ hasPointer NOTIFY pointerChanged)
    Q_PROPERTY(QPointF pointerPosition READ pointerPosition NOTIFY pointerChanged)
    // The layers are those of a desktop system (Windows, macOS and Linux);
    // elsewhere a long press opens the menu and no layer is drawn.
    Q_PROPERTY(bool desktopSystem READ desktopSystem CONSTANT)
public:
    explicit HoverAnchor(QObject* parent = nullptr);

    bool hasPointer() const { return _hasPointer; }
    QPointF pointerPosition() const { return _pointer; }
    static bool desktopSystem();

    Q_INVOKABLE void store(QPointF position);
    // The item menu's corner: the stored point, or undefined without one.
    Q_INVOKABLE QVariant itemMenuPosition() const;
    // The library menu's corner: the stored point, else `topLeft`.
    Q_INVOKABLE QPointF libraryMenuPosition(QPointF topLeft) const;

Q_SIGNALS:
    void pointerChanged();

private:
    bool _hasPointer = false;
    QPointF _pointer;
};

/*
 * Remembers the last point given to store() and answers both menu positions from it, so the two
 * differ only before the first store.
 */
#include "shared/widgets/hover_anchor.h"

HoverAnchor::HoverAnchor(QObject* parent) : QObject(parent) {}

bool HoverAnchor::desktopSystem() {
#if defined(Q_OS_WIN) || defined(Q_OS_MACOS) || defined(Q_OS_LINUX)
    return true;
#else
    return false;
#endif
}

void HoverAnchor::store(QPointF position) {
    _pointer = position;
    _hasPointer = true;
    // Sent last, so handlers read both new values.
    Q_EMIT pointerChanged();
}

QVariant HoverAnchor::itemMenuPosition() const {
    return _hasPointer ? QVariant(_pointer) : QVariant();
}

QPointF HoverAnchor::libraryMenuPosition(QPointF topLeft) const {
    return _hasPointer ? _pointer : topLeft;
}

#include "moc_hover_anchor.cpp"

#pragma once

#include <QList>
#include <QRectF>
#include <optional>

// Where the TV focus goes next among the focusable controls of one group:
// pure geometry and numbers, so the rules are tested without a window.
struct TvFocusCandidate {
    QRectF rect;
    // TvFocusOrder's number; none when the control has no order of its own.
    std::optional<double> order;
};

class TvFocusTraversal {
public:
    enum class Direction { left, right, up, down };

    // Candidate indices in traversal order. Ordered: the numbered ones first
    // by number, then the rest, each in page order (the order given).
    // Reading order: top to bottom, then left to right.
    static QList<int> ordered(const QList<TvFocusCandidate>& candidates, bool readingOrder = false);
    // The next (or previous) one after `current` in traversal order; none at the end.
    static std::optional<int> step(const QList<TvFocusCandidate>& candidates, int current,
                                   bool forward, bool readingOrder = false);
    // The nearest candidate in the direction of the arrow: those lying across
    // from `current` on that side (overlapping it on the other axis) win over
    // the rest; then the nearer edge, the nearer centre line, the traversal
    // order. None when nothing lies that way.
    static std::optional<int> inDirection(const QList<TvFocusCandidate>& candidates, int current,
                                          Direction direction);
};

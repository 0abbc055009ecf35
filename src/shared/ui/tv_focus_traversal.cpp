/*
 * Picks the next control from rectangles and optional order numbers alone, and answers with
 * indices into the caller's list. A single sort defines the traversal order: step walks along it,
 * and inDirection uses it only to settle ties between controls that are equally near. An empty
 * result means the key has nowhere to go.
 */
#include "shared/ui/tv_focus_traversal.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <tuple>

namespace {

// Half a pixel of slack: controls laid out edge to edge still count as beside each other.
constexpr double kSlack = 0.5;

}  // namespace

QList<int> TvFocusTraversal::ordered(const QList<TvFocusCandidate>& candidates, bool readingOrder) {
    QList<int> indices;
    for (int i = 0; i < candidates.size(); ++i) {
        indices.append(i);
    }
    // The sort has to be stable: candidates that compare equal keep the order given, which is the
    // page order. Order numbers {none, 2, 1} give the indices {2, 1, 0}.
    std::stable_sort(indices.begin(), indices.end(), [&](int a, int b) {
        const TvFocusCandidate& ca = candidates[a];
        const TvFocusCandidate& cb = candidates[b];
        if (readingOrder) {
            // Tops at 100.0 and 100.3 count as one row, so left to right decides between them.
            if (std::abs(ca.rect.top() - cb.rect.top()) > kSlack) {
                return ca.rect.top() < cb.rect.top();
            }
            return ca.rect.left() < cb.rect.left() - kSlack;
        }
        if (ca.order.has_value() != cb.order.has_value()) {
            return ca.order.has_value();
        }
        // Both sides have a number or neither has by now, so checking ca.order is enough before
        // reading cb.order.
        if (ca.order && *ca.order != *cb.order) {
            return *ca.order < *cb.order;
        }
        return false;  // page order
    });
    return indices;
}

std::optional<int> TvFocusTraversal::step(const QList<TvFocusCandidate>& candidates, int current,
                                          bool forward, bool readingOrder) {
    const QList<int> order = ordered(candidates, readingOrder);
    if (order.isEmpty()) {
        return std::nullopt;
    }
    const qsizetype at = order.indexOf(current);
    // A current that is not in the list, such as -1, enters from the end the movement comes from:
    // the first going forward, the last going back.
    if (at < 0) {
        return forward ? order.first() : order.last();
    }
    const qsizetype next = forward ? at + 1 : at - 1;
    if (next < 0 || next >= order.size()) {
        return std::nullopt;
    }
    return order[next];
}

std::optional<int> TvFocusTraversal::inDirection(const QList<TvFocusCandidate>& candidates,
                                                 int current, Direction direction) {
    // Unlike step, a direction needs a rectangle to start from, so an unknown current gives none.
    if (current < 0 || current >= candidates.size()) {
        return std::nullopt;
    }
    const QRectF from = candidates[current].rect;
    const bool horizontal = direction == Direction::left || direction == Direction::right;
    const QList<int> order = ordered(candidates);

    // (not in the band, edge distance, centre-line distance, traversal position)
    using Rank = std::tuple<bool, double, double, qsizetype>;
    std::optional<Rank> best;
    std::optional<int> chosen;
    for (int i = 0; i < candidates.size(); ++i) {
        if (i == current) {
            continue;
        }
        const QRectF r = candidates[i].rect;
        double edge = 0;
        bool beyond = false;
        switch (direction) {
            case Direction::right:
                // Both the centre and the near edge must lie further on; overlap is allowed. From
                // a control spanning 0 to 100, one spanning 0 to 300 has its centre further right
                // but the same left edge, so it is not to the right.
                beyond = r.center().x() > from.center().x() && r.left() >= from.left() + kSlack;
                edge = r.left() - from.right();
                break;
            case Direction::left:
                beyond = r.center().x() < from.center().x() && r.right() <= from.right() - kSlack;
                edge = from.left() - r.right();
                break;
            case Direction::down:
                beyond = r.center().y() > from.center().y() && r.top() >= from.top() + kSlack;
                edge = r.top() - from.bottom();
                break;
            case Direction::up:
                beyond = r.center().y() < from.center().y() && r.bottom() <= from.bottom() - kSlack;
                edge = from.top() - r.bottom();
                break;
        }
        if (!beyond) {
            continue;
        }
        // The overlap must exceed the slack: for Right from a control spanning 0 to 100
        // vertically, one starting at 100 is outside the band.
        const bool inBand =
            horizontal ? r.top() < from.bottom() - kSlack && r.bottom() > from.top() + kSlack
                       : r.left() < from.right() - kSlack && r.right() > from.left() + kSlack;
        const double across = horizontal ? std::abs(r.center().y() - from.center().y())
                                         : std::abs(r.center().x() - from.center().x());
        // Overlapping controls have a negative edge distance, counted as 0. Outside the band the
        // sideways distance is added: edge 10 with 200 across makes 210 and loses to edge 100 with
        // 50 across, which makes 150.
        const Rank rank{!inBand, std::max(edge, 0.0) + (inBand ? 0.0 : across), across,
                        order.indexOf(i)};
        if (!best || rank < *best) {
            best = rank;
            chosen = i;
        }
    }
    return chosen;
}

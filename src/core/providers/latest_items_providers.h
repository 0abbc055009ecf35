#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <memory>
#include <optional>

#include "core/domain/media_item.h"
#include "core/providers/family.h"
#include "core/providers/future_slot.h"
#include "core/providers/provider.h"

class Clock;
class ProviderScope;
class Timer;

// A library's id, or none for the row over all libraries.
using LatestParentId = std::optional<QString>;
using LatestItemsSlot = FutureSlot<QList<domain::MediaItem>>;

// The "latest" row of one library (or of all): the stored list at once, then
// one silent background refresh per build that rewrites the entry and rebuilds
// the row only when the server's list differs. Without a signed-in user the
// row is empty and reads nothing. Members live as long as the scope;
// invalidating the family rebuilds every one, and invalidating or disposing a
// member cancels its first load's request.
//
// Entry: "latest_items_" + parent id (or "all"), per user (rowKey), 7 days.
std::shared_ptr<LatestItemsSlot> createLatestItems(ProviderScope& scope,
                                                   const LatestParentId& parentId);
inline const Family<LatestParentId, LatestItemsSlot> latestItemsProvider{"latestItemsProvider",
                                                                         &createLatestItems};

// "latest_items_" followed by the parent id, or "all".
QString latestItemsBaseKey(const LatestParentId& parentId);

// Whether a stored latest list equals a reply: the same ids in the same order,
// the same entity tags where both carry one, the same primary and backdrop
// image tags (an absent tag equals only an absent tag).
bool latestItemsUnchanged(const QList<domain::MediaItem>& stored,
                          const QList<domain::MediaItem>& reply);

// Invalidates every latest row once after a burst of card actions: each
// schedule() restarts a 600 ms wait on the scope's clock.
class LatestInvalidationNotifier : public QObject {
    Q_OBJECT
public:
    static constexpr int kDelayMs = 600;

    LatestInvalidationNotifier(ProviderScope& scope, Clock& clock, QObject* parent = nullptr);
    ~LatestInvalidationNotifier() override;

    Q_INVOKABLE void schedule();
    bool isPending() const;

private:
    QPointer<ProviderScope> _scope;
    std::unique_ptr<Timer> _timer;
};

std::shared_ptr<LatestInvalidationNotifier> createLatestInvalidationNotifier(ProviderScope& scope);
inline const Provider<LatestInvalidationNotifier> latestInvalidationProvider{
    "latestInvalidationProvider", &createLatestInvalidationNotifier};

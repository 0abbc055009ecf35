#pragma once

#include <QDateTime>
#include <QHash>
#include <QString>
#include <memory>

#include "core/domain/media_item.h"
#include "core/providers/family.h"
#include "core/providers/future_slot.h"
#include "core/providers/provider.h"

class ProviderScope;

using ItemDetailSlot = FutureSlot<domain::MediaItem>;

// The full item of a detail page, by item id: the cached row of the active
// server (or "default") at once, then a background refresh from the server
// that rewrites the row and rebuilds the entry, so the page receives the
// fresh item as a second value. Without a cached row the item is fetched,
// stored for 7 days and answered. Members live while a lease holds them;
// disposing one cancels its request.
//
// A row written from a list reply (no people, no genres, no overview, no
// media sources) is not used. The refresh is allowed once per item every 15
// seconds; it writes nothing and rebuilds nothing when the fresh item carries
// the cached entity tag and brings no taglines the row lacked. A refresh
// answered with 404, or with a reply that holds no item, drops every cached
// row of the item and rebuilds the entry; a fetch whose reply holds no item
// fails the entry ("Item not found: <id>") and stores nothing.
std::shared_ptr<ItemDetailSlot> createItemDetail(ProviderScope& scope, const QString& itemId);
inline const Family<QString, ItemDetailSlot> itemDetailProvider{
    "itemDetailProvider", &createItemDetail, Disposal::autoDispose};

// The scope's bookkeeping of the detail refreshes (item, seasons, episodes):
// the flags of a refresh that has just rewritten the cache ("_refreshing":
// the item id, "seasons_" + id, "episodes_" + id), and when each key's last
// refresh was allowed ("_refreshDebounce": "detail_" + id, "seasons_" + id,
// "episodes_" + id). Shared by every entry of the scope; never pruned.
class DetailRefreshGate {
public:
    // True, and the time noted, when no refresh of the key was allowed in the
    // 15 seconds before `now`.
    bool allowRefresh(const QString& key, const QDateTime& now);
    // Removes the flag; whether it was set.
    bool takeRefreshing(const QString& key) { return _refreshing.take(key); }
    void setRefreshing(const QString& key) { _refreshing.insert(key, true); }

    // Forgets every flag and time.
    void reset();

private:
    QHash<QString, bool> _refreshing;
    QHash<QString, QDateTime> _refreshDebounce;
};

std::shared_ptr<DetailRefreshGate> createDetailRefreshGate(ProviderScope& scope);
inline const Provider<DetailRefreshGate> detailRefreshGateProvider{"detailRefreshGateProvider",
                                                                   &createDetailRefreshGate};

// Whether a cached detail row was written from a list reply: people absent,
// genres absent or empty, overview absent and no media sources.
bool isIncompleteDetail(const domain::MediaItem& item);

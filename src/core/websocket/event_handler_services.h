#pragma once

#include <QString>

#include <QCoro/QCoroTask>
#include <nlohmann/json_fwd.hpp>

namespace websocket {

using Json = nlohmann::ordered_json;

// What the session event handler needs of the cache. MediaCacheService
// implements it; the handler sits below the cache layer and sees only this.
class ItemCacheSink {
public:
    virtual ~ItemCacheSink() = default;
    // Drops every cached row of the item.
    virtual QCoro::Task<> invalidateMediaItem(QString itemId) = 0;
    // Notes that the server changed the item.
    virtual void markStale(const QString& itemId) = 0;
    // Merges a user's play state (a JSON object) into the item's cached rows.
    virtual QCoro::Task<> updateUserData(QString itemId, Json userData) = 0;
};

// The delta sync the handler starts each time it begins listening.
class ReconnectReconciler {
public:
    virtual ~ReconnectReconciler() = default;
    virtual QCoro::Task<> reconcileAfterReconnect() = 0;
};

}  // namespace websocket

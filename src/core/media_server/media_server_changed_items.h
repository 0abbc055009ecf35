#pragma once

#include "core/cache/reconciliation_service.h"
#include "core/media_server/media_server.h"

// The reconciliation's changed-items listing read through the active MediaServer:
// its getChangedItems and getChangedUserData pages, already mapped into domain items.
class MediaServerChangedItems : public ChangedItemsSource {
public:
    explicit MediaServerChangedItems(MediaServer& server) : _server(server) {}

    QCoro::Task<QList<domain::MediaItem>> getChangedItems(ZirvDateTime since, int startIndex,
                                                          int limit) override {
        return _server.getChangedItems(since, startIndex, limit);
    }
    QCoro::Task<QList<domain::MediaItem>> getChangedUserData(ZirvDateTime since, int startIndex,
                                                             int limit) override {
        return _server.getChangedUserData(since, startIndex, limit);
    }

private:
    MediaServer& _server;
};

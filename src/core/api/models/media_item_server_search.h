#pragma once

#include <QString>
#include <optional>

#include "core/api/models/media_item.h"

namespace api {

// What the search across all signed-in servers found on one saved server. The
// hits carry the saved server's id as their serverId, so a page can find the
// address and token to build a hit's image address with.
struct ServerSearchResult {
    QString serverId;  // the id of the saved server entry
    QString serverName;
    QString serverUrl;
    QString accessToken;
    std::optional<ItemsResult> result;  // absent when that server's search failed
};

}  // namespace api

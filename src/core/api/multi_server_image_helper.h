#pragma once

#include <QList>
#include <QString>
#include <optional>

#include "core/api/models/media_item.h"
#include "core/api/multi_server_search_service.h"

// Poster addresses of multi-server search hits, on the server each hit came
// from. Used through its static members only; never fails.
class MultiServerImageHelper {
public:
    // None when the hit has no server id or primary image tag, or its server
    // is not among the results.
    static std::optional<QString> getItemImageUrl(const api::MediaItem& item,
                                                  const QList<ServerSearchResult>& results);
    // The saved address as it stands (not normalised), then
    // "/Items/<id>/Images/Primary?quality=90&maxWidth=600[&tag=<tag>]&api_key=<token>",
    // the id as one encoded segment.
    static QString getImageUrl(const std::optional<QString>& accessToken, const QString& itemId,
                               const QString& serverUrl,
                               const std::optional<QString>& imageTag = std::nullopt);
};

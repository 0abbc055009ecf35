/*
 * Builds poster addresses for search hits by finding the result of the hit's server and using its
 * address and token.
 */
#include "core/api/multi_server_image_helper.h"

#include "core/api/api_path.h"

std::optional<QString> MultiServerImageHelper::getItemImageUrl(
    const api::MediaItem& item, const QList<ServerSearchResult>& results) {
    if (!item.serverId || !item.primaryImageTag)
        return std::nullopt;
    // The first result with the hit's server id wins, so a later duplicate is not looked at.
    for (const ServerSearchResult& r : results) {
        if (r.serverId == *item.serverId)
            return getImageUrl(r.accessToken, item.id, r.serverUrl, item.primaryImageTag);
    }
    return std::nullopt;
}

QString MultiServerImageHelper::getImageUrl(const std::optional<QString>& accessToken,
                                            const QString& itemId, const QString& serverUrl,
                                            const std::optional<QString>& imageTag) {
    QString url = serverUrl + ApiPath(u"/Items").id(itemId).add(u"/Images/Primary").toString() +
                  QStringLiteral("?quality=90&maxWidth=600");
    if (imageTag)
        url += QStringLiteral("&tag=") + *imageTag;
    // The key is written even without a token, then with an empty value.
    url += QStringLiteral("&api_key=") + accessToken.value_or(QString());
    return url;
}

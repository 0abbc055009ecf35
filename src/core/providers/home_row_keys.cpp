/*
 * Works out whose list a home row shows and builds the cache and flag keys from that owner. The
 * overloads of rowOwner() lead from a scope to its server and database, and for an Emby server on
 * to the client that holds the token and user id. No owner means nobody is signed in. Nothing is
 * remembered between calls, so each answer reflects the session at that moment.
 */
#include "core/providers/home_row_keys.h"

#include <QPointer>

#include "core/api/emby_api.h"
#include "core/cache/app_database.h"
#include "core/cache/source_context.h"
#include "core/media_server/emby_server.h"
#include "core/providers/database_providers.h"
#include "core/providers/media_server_providers.h"
#include "core/providers/provider_scope.h"

RowKey rowKey(const QString& base, const RowOwner& owner) {
    RowKey key;
    // Base "next_up" for "user-1" on "server-a" gives "next_up#user-1" here and
    // "server-a:next_up#user-1" as the flag key.
    key.cacheKey = base + u'#' + owner.userId;
    key.flagKey = owner.serverId + u':' + key.cacheKey;
    return key;
}

bool hasAccessToken(const MediaServer& server) {
    if (const auto* emby = dynamic_cast<const EmbyServer*>(&server)) {
        const std::optional<QString>& token = emby->api->accessToken;
        return token && !token->isEmpty();
    }
    return true;
}

std::optional<RowOwner> rowOwner(const MediaServer& server, const cache::SourceContext& context) {
    // Only the Emby client yields a user id; an owner on another kind of server has an empty one,
    // and its cache keys end in "#".
    if (const auto* emby = dynamic_cast<const EmbyServer*>(&server)) {
        return rowOwner(*emby->api, context);
    }
    if (!hasAccessToken(server)) {
        return std::nullopt;
    }
    return RowOwner{context.effectiveServerId(), QString()};
}

std::optional<RowOwner> rowOwner(const EmbyApi& api, const cache::SourceContext& context) {
    // An empty token counts as none, the same rule as in hasAccessToken().
    if (!api.accessToken || api.accessToken->isEmpty()) {
        return std::nullopt;
    }
    // A token without a user id still makes an owner, with an empty user part.
    return RowOwner{context.effectiveServerId(), api.userId.value_or(QString())};
}

std::optional<RowOwner> currentRowOwner(ProviderScope& scope) {
    std::shared_ptr<MediaServer> server = scope.readShared(mediaServerProvider);
    std::shared_ptr<AppDatabase> database = scope.readShared(databaseProvider);
    return rowOwner(*server, *database->sourceContext());
}

std::function<std::optional<RowOwner>()> rowOwnerOf(ProviderScope& scope) {
    // The returned function may outlive the scope; the QPointer turns null when the scope is
    // destroyed.
    QPointer<ProviderScope> within(&scope);
    return [within]() -> std::optional<RowOwner> {
        if (!within) {
            return std::nullopt;
        }
        try {
            return currentRowOwner(*within);
        } catch (...) {
            return std::nullopt;  // a scope without a server or database shows nothing
        }
    };
}

std::shared_ptr<HomeRowFlags> createHomeRowFlags(ProviderScope&) {
    return std::make_shared<HomeRowFlags>();
}

#include "moc_home_row_keys.cpp"

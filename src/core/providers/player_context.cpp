/*
 * Picks the server client for a player page. A launch record with a non-empty "serverUrl" goes
 * through forServer, which builds a new client, puts a media server over it and marks the context
 * as owning its client. Any other record gets the client and media server shared out of the scope,
 * marked as not its own.
 */
#include "core/providers/player_context.h"

#include "core/api/emby_api.h"
#include "core/media_server/emby_server.h"
#include "core/providers/core_providers.h"
#include "core/providers/media_server_providers.h"

namespace {

// Nothing is converted: a missing key and a value of another type both give an empty string, so a
// "userId" stored as the integer 42 counts as absent.
QString text(const QVariantMap& record, const QString& key) {
    const QVariant value = record.value(key);
    return value.typeId() == QMetaType::QString ? value.toString() : QString();
}

std::optional<QString> nonEmpty(const QString& value) {
    return value.isEmpty() ? std::nullopt : std::optional<QString>(value);
}

}  // namespace

PlayerContext::PlayerContext(std::shared_ptr<EmbyApi> api, std::shared_ptr<MediaServer> server,
                             bool ownClient)
    : _api(std::move(api)), _server(std::move(server)), _ownClient(ownClient) {}

PlayerContext::~PlayerContext() = default;

std::shared_ptr<PlayerContext> PlayerContext::forServer(const QString& serverUrl,
                                                        const std::optional<QString>& accessToken,
                                                        const std::optional<QString>& userId,
                                                        const EmbyApiOptions& options) {
    // Only the address: the device id is drawn afresh, never the app's own.
    auto api = std::make_shared<EmbyApi>(serverUrl, options);
    // None and an empty string are treated alike here and for the token: the field keeps the value
    // the new client started with.
    if (userId && !userId->isEmpty()) {
        api->userId = *userId;
    }
    if (accessToken && !accessToken->isEmpty()) {
        api->accessToken = *accessToken;
    }
    // The pointer is copied here and moved only on the next line, because the context must hold
    // the very client its server was built on.
    auto server = std::make_shared<EmbyServer>(api);
    return std::make_shared<PlayerContext>(std::move(api), std::move(server), true);
}

std::shared_ptr<PlayerContext> PlayerContext::forLaunchRecord(const QVariantMap& record,
                                                              ProviderScope& scope) {
    const QString serverUrl = text(record, QStringLiteral("serverUrl"));
    if (serverUrl.isEmpty()) {
        // Without an address, any "accessToken" or "userId" in the record is ignored.
        return std::make_shared<PlayerContext>(scope.readShared(embyApiProvider),
                                               scope.readShared(mediaServerProvider), false);
    }
    EmbyApiOptions options;
    // The options hold plain pointers to the scope's clock and random source and own neither, so
    // both must stay alive while the options are in use.
    options.clock = &scope.read(clockProvider);
    options.random = &scope.read(randomSourceProvider);
    return forServer(serverUrl, nonEmpty(text(record, QStringLiteral("accessToken"))),
                     nonEmpty(text(record, QStringLiteral("userId"))), options);
}

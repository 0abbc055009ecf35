#include "core/providers/player_context.h"

#include "core/api/emby_api.h"
#include "core/providers/core_providers.h"

namespace {

QString text(const QVariantMap& record, const QString& key) {
    const QVariant value = record.value(key);
    return value.typeId() == QMetaType::QString ? value.toString() : QString();
}

}  // namespace

PlayerContext::PlayerContext(std::shared_ptr<EmbyApi> api, bool ownClient)
    : _api(std::move(api)), _ownClient(ownClient) {}

PlayerContext::~PlayerContext() = default;

std::shared_ptr<PlayerContext> PlayerContext::forLaunchRecord(const QVariantMap& record,
                                                              ProviderScope& scope) {
    const QString serverUrl = text(record, QStringLiteral("serverUrl"));
    if (serverUrl.isEmpty()) {
        return std::make_shared<PlayerContext>(scope.readShared(embyApiProvider), false);
    }
    // Only the address: the device id is drawn afresh, never the app's own.
    EmbyApiOptions options;
    options.clock = &scope.read(clockProvider);
    options.random = &scope.read(randomSourceProvider);
    auto api = std::make_shared<EmbyApi>(serverUrl, options);
    const QString userId = text(record, QStringLiteral("userId"));
    const QString token = text(record, QStringLiteral("accessToken"));
    if (!userId.isEmpty()) {
        api->userId = userId;
    }
    if (!token.isEmpty()) {
        api->accessToken = token;
    }
    return std::make_shared<PlayerContext>(std::move(api), true);
}

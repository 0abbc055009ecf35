#include "core/providers/external_player_stream_source.h"

#include "core/api/emby_api.h"
#include "core/settings/external_player_list_notifier.h"

EmbyApiStreamSource::EmbyApiStreamSource(std::shared_ptr<EmbyApi> api)
    : _api(std::move(api)), _containers(std::make_shared<QHash<QString, QString>>()) {}

QCoro::Task<QStringList> EmbyApiStreamSource::mediaSourceIds(QString itemId) {
    // Held by the frame: the source may go while the request runs.
    std::shared_ptr<EmbyApi> api = _api;
    std::shared_ptr<QHash<QString, QString>> containers = _containers;
    if (!api) {
        throw std::invalid_argument("no server client");
    }
    auto request = api->getPlaybackInfo(itemId);
    const api::PlaybackInfo info = co_await std::move(request);
    QStringList ids;
    containers->clear();
    for (const api::MediaSource& source : info.mediaSources) {
        if (source.id.isEmpty())
            continue;
        ids << source.id;
        if (source.container)
            containers->insert(source.id, *source.container);
    }
    co_return ids;
}

QString EmbyApiStreamSource::staticStreamUrl(const QString& itemId, const QString& mediaSourceId) {
    if (!_api)
        return QString();
    std::optional<QString> container;
    if (const auto it = _containers->constFind(mediaSourceId); it != _containers->constEnd())
        container = *it;
    return _api->getStreamUrl(itemId, container, mediaSourceId, std::nullopt, std::nullopt);
}

QCoro::Task<> launchPlayer(ExternalPlayerListNotifier& players, ExternalPlayer player,
                           QString itemId, std::shared_ptr<EmbyApi> api,
                           std::optional<QString> mediaSourceId) {
    auto launch = players.launchPlayer(std::move(player), std::move(itemId),
                                       std::make_shared<EmbyApiStreamSource>(std::move(api)),
                                       std::move(mediaSourceId));
    co_await std::move(launch);
}

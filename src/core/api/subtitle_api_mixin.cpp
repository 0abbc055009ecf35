#include "core/api/subtitle_api_mixin.h"

#include "core/api/action_request.h"
#include "core/api/api_path.h"

QCoro::Task<QList<api::RemoteSubtitleInfo>> SubtitleApiMixin::searchRemoteSubtitles(
    QString itemId, QString language, std::optional<QString> mediaSourceId) {
    ApiRequest r;
    r.path = ApiPath(u"/Items").id(itemId).add(u"/RemoteSearch/Subtitles").id(language);
    r.query.add(QStringLiteral("MediaSourceId"), mediaSourceId);
    const ApiResponse response = co_await host().send(std::move(r));
    co_return co_await host().readList(response, [](json::Array list) {
        return api_action::readObjects<api::RemoteSubtitleInfo>(list);
    });
}

QCoro::Task<int> SubtitleApiMixin::downloadRemoteSubtitle(QString itemId, QString mediaSourceId,
                                                          QString subtitleId) {
    ApiRequest r;
    r.method = "POST";
    r.path = ApiPath(u"/Items").id(itemId).add(u"/RemoteSearch/Subtitles").id(subtitleId);
    r.query.add(QStringLiteral("MediaSourceId"), mediaSourceId);
    const ApiResponse response = co_await api_action::send(host(), std::move(r));
    co_return co_await host()._safeMapData(
        response, [](json::Object o) { return int(JsonRead::i(o, "NewIndex").value_or(-1)); });
}

#include "core/api/subtitle_api_mixin.h"

#include "core/api/action_request.h"
#include "core/api/api_path.h"
#include "core/api/reply_read.h"

QCoro::Task<QList<api::RemoteSubtitleInfo>> SubtitleApiMixin::searchRemoteSubtitles(
    QString itemId, QString language, std::optional<QString> mediaSourceId) {
    ApiQuery q;
    q.add(QStringLiteral("MediaSourceId"), mediaSourceId);
    const ApiResponse response = co_await host().send(ApiRequest::get(
        ApiPath(u"/Items").id(itemId).add(u"/RemoteSearch/Subtitles").id(language), q));
    co_return co_await host().readList(response, &reply::records<api::RemoteSubtitleInfo>);
}

QCoro::Task<int> SubtitleApiMixin::downloadRemoteSubtitle(QString itemId, QString mediaSourceId,
                                                          QString subtitleId) {
    ApiQuery q;
    q.add(QStringLiteral("MediaSourceId"), mediaSourceId);
    const ApiResponse response = co_await api_action::send(
        host(),
        ApiRequest::make(
            "POST", ApiPath(u"/Items").id(itemId).add(u"/RemoteSearch/Subtitles").id(subtitleId),
            q));
    co_return co_await host().safeMapData(response, &reply::newIndex);
}

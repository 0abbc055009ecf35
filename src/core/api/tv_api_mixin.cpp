#include "core/api/tv_api_mixin.h"

#include "core/api/api_path.h"
#include "core/api/reply_read.h"

QCoro::Task<QList<api::Season>> TvApiMixin::getSeasons(QString seriesId) {
    const QString userId = host().requireUserId();
    ApiQuery q;
    q.add(QStringLiteral("UserId"), userId)
        .add(QStringLiteral("Fields"),
             QStringLiteral("Overview,UserData,ProductionYear,PremiereDate"));
    const ApiResponse response =
        co_await host().send(ApiRequest::get(ApiPath(u"/Shows").id(seriesId).add(u"/Seasons"), q));
    co_return co_await host().safeMapData(response, &reply::itemRecords<api::Season>);
}

QCoro::Task<QList<api::Episode>> TvApiMixin::getEpisodes(QString seriesId,
                                                         CancelToken cancelToken) {
    const QString userId = host().requireUserId();
    ApiQuery q;
    q.add(QStringLiteral("UserId"), userId)
        .add(QStringLiteral("Fields"),
             QStringLiteral("Overview,RunTimeTicks,UserData,PremiereDate,ProductionYear"));
    const ApiResponse response = co_await host().send(
        ApiRequest::get(ApiPath(u"/Shows").id(seriesId).add(u"/Episodes"), q, cancelToken));
    co_return co_await host().safeMapData(response, &reply::itemRecords<api::Episode>);
}

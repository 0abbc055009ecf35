#include "core/api/tv_api_mixin.h"

#include "core/api/action_request.h"
#include "core/api/api_path.h"

QCoro::Task<QList<api::Season>> TvApiMixin::getSeasons(QString seriesId) {
    const QString userId = host().requireUserId();
    ApiRequest r;
    r.path = ApiPath(u"/Shows").id(seriesId).add(u"/Seasons");
    r.query.add(QStringLiteral("UserId"), userId)
        .add(QStringLiteral("Fields"),
             QStringLiteral("Overview,UserData,ProductionYear,PremiereDate"));
    const ApiResponse response = co_await host().send(std::move(r));
    co_return co_await host()._safeMapData(response, [](json::Object o) {
        return api_action::readObjectsUnder<api::Season>(o, "Items");
    });
}

QCoro::Task<QList<api::Episode>> TvApiMixin::getEpisodes(QString seriesId,
                                                         CancelToken cancelToken) {
    const QString userId = host().requireUserId();
    ApiRequest r;
    r.path = ApiPath(u"/Shows").id(seriesId).add(u"/Episodes");
    r.cancel = cancelToken;
    r.query.add(QStringLiteral("UserId"), userId)
        .add(QStringLiteral("Fields"),
             QStringLiteral("Overview,RunTimeTicks,UserData,PremiereDate,ProductionYear"));
    const ApiResponse response = co_await host().send(std::move(r));
    co_return co_await host()._safeMapData(response, [](json::Object o) {
        return api_action::readObjectsUnder<api::Episode>(o, "Items");
    });
}

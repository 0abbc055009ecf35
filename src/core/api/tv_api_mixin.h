#pragma once

#include <QList>
#include <QString>

#include <QCoro/QCoroTask>

#include "core/api/emby_api_host.h"
#include "core/api/models/media_item_season_episode.h"

// The seasons and the episodes of a series.
class TvApiMixin : public EmbyApiMixin {
public:
    QCoro::Task<QList<api::Season>> getSeasons(QString seriesId);
    // Every episode of the series, all seasons.
    QCoro::Task<QList<api::Episode>> getEpisodes(QString seriesId, CancelToken cancelToken = {});
};

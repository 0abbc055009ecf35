#include "core/providers/series_detail_providers.h"

#include <QPointer>
#include <stdexcept>

#include "core/cache/app_database.h"
#include "core/media_server/media_server.h"
#include "core/providers/detail_entry.h"
#include "core/providers/item_detail_provider.h"
#include "core/providers/network_error_notifier.h"
#include "core/providers/provider_scope.h"
#include "core/utils/clock.h"

namespace {

using detail_entry::log;

// What differs between the seasons and the episodes of a series.
struct SeasonsKind {
    using Value = domain::Season;
    using Row = cache::Season;
    static constexpr const char* kName = "seasons";
    static const Family<QString, SeasonsSlot>& family() { return seasonsProvider; }
    static QCoro::Task<QList<Row>> readRows(AppDatabase& database, const QString& seriesId) {
        return database.getSeasonsBySeries(seriesId);
    }
    // Not cancelled when the member goes.
    static QCoro::Task<QList<Value>> fetch(MediaServer& server, const QString& seriesId,
                                           std::stop_token) {
        return server.getSeasons(seriesId);
    }
    static QCoro::Task<> store(AppDatabase& database, const Value& season,
                               const QString& seriesId) {
        return database.cacheSeason(season.id, season.indexNumber, season.toJsonText(), season.name,
                                    seriesId);
    }
};

struct EpisodesKind {
    using Value = domain::Episode;
    using Row = cache::Episode;
    static constexpr const char* kName = "episodes";
    static const Family<QString, EpisodesSlot>& family() { return episodesProvider; }
    static QCoro::Task<QList<Row>> readRows(AppDatabase& database, const QString& seriesId) {
        return database.getEpisodesBySeries(seriesId);
    }
    static QCoro::Task<QList<Value>> fetch(MediaServer& server, const QString& seriesId,
                                           std::stop_token cancel) {
        return server.getEpisodes(seriesId, std::move(cancel));
    }
    static QCoro::Task<> store(AppDatabase& database, const Value& episode,
                               const QString& seriesId) {
        return database.cacheEpisode(episode.id, episode.indexNumber, episode.toJsonText(),
                                     episode.name, seriesId);
    }
};

template <typename Kind>
QString keyOf(const QString& seriesId) {
    return QString::fromLatin1(Kind::kName) + QStringLiteral("_") + seriesId;
}

// Each write awaited before the next, in the order given.
template <typename Kind>
QCoro::Task<> storeAll(std::shared_ptr<AppDatabase> database, QList<typename Kind::Value> values,
                       QString seriesId) {
    for (const typename Kind::Value& value : values) {
        QCoro::Task<> writing = Kind::store(*database, value, seriesId);
        co_await std::move(writing);
    }
}

// Fetches the list and writes it to the cache; every failure ends it
// silently. A success rebuilds the entry when it is still the build that
// started the refresh.
template <typename Kind>
QCoro::Task<> refreshList(DetailEntry entry) {
    const QString key = keyOf<Kind>(entry.id);
    if (!entry.gate->allowRefresh(key, entry.clock->now()))
        co_return;
    try {
        QCoro::Task<QList<typename Kind::Value>> asking =
            Kind::fetch(*entry.server, entry.id, std::stop_token());
        QList<typename Kind::Value> fresh = co_await std::move(asking);
        QCoro::Task<> storing = storeAll<Kind>(entry.database, std::move(fresh), entry.id);
        co_await std::move(storing);
    } catch (...) {
        co_return;
    }
    entry.gate->setRefreshing(key);
    if (!entry.scope || entry.cancel.stop_requested())
        co_return;
    auto& members = entry.scope->read(Kind::family());
    if (members.has(entry.id))
        members.invalidate(entry.id);
}

template <typename Kind>
QCoro::Task<QList<typename Kind::Value>> buildList(ProviderScope& scope, QString seriesId,
                                                   std::stop_token cancel) {
    using Value = typename Kind::Value;
    const DetailEntry entry = DetailEntry::take(scope, Kind::family(), seriesId, cancel);
    const QString label = QString::fromLatin1(Kind::kName) + QStringLiteral(" ");

    QCoro::Task<QList<typename Kind::Row>> reading = Kind::readRows(*entry.database, seriesId);
    const QList<typename Kind::Row> rows = co_await std::move(reading);
    if (cancel.stop_requested())
        detail_entry::throwCancelled();
    if (!rows.isEmpty()) {
        try {
            QList<Value> cached;
            cached.reserve(rows.size());
            for (const typename Kind::Row& row : rows)
                cached.append(Value::fromJsonText(row.jsonData.toStdString()));
            log().info(QStringLiteral("缓存命中: ") + label + seriesId);
            if (!entry.gate->takeRefreshing(keyOf<Kind>(seriesId)))
                detail_entry::startRefresh(entry, &refreshList<Kind>,
                                           QStringLiteral("后台刷新异常: ") + label + seriesId);
            co_return cached;
        } catch (const std::exception& e) {
            log().warning(QStringLiteral("缓存数据损坏: ") + label + seriesId +
                          QStringLiteral(" - ") + QString::fromUtf8(e.what()));
        }
    }

    log().info(QStringLiteral("调API: ") + label + seriesId);
    try {
        QCoro::Task<QList<Value>> asking = Kind::fetch(*entry.server, seriesId, cancel);
        QList<Value> fresh = co_await std::move(asking);
        // Stored even when the member has gone meanwhile: the list is the server's.
        QCoro::Task<> storing = storeAll<Kind>(entry.database, fresh, seriesId);
        co_await std::move(storing);
        co_return fresh;
    } catch (...) {
        entry.errors->emitError(std::current_exception(), cancel);
        throw;
    }
}

template <typename Kind>
std::shared_ptr<FutureSlot<QList<typename Kind::Value>>> createList(ProviderScope& scope,
                                                                    const QString& seriesId) {
    QPointer<ProviderScope> within(&scope);
    auto build = [within,
                  seriesId](std::stop_token cancel) -> QCoro::Task<QList<typename Kind::Value>> {
        if (!within)
            throw std::logic_error("series detail built after its scope");
        return buildList<Kind>(*within, seriesId, std::move(cancel));
    };
    return scope.makeFutureSlot<QList<typename Kind::Value>>(Kind::family(), std::move(build));
}

}  // namespace

std::shared_ptr<SeasonsSlot> createSeasons(ProviderScope& scope, const QString& seriesId) {
    return createList<SeasonsKind>(scope, seriesId);
}

std::shared_ptr<EpisodesSlot> createEpisodes(ProviderScope& scope, const QString& seriesId) {
    return createList<EpisodesKind>(scope, seriesId);
}

#include "features/home/home_fixture.h"

#include <QTest>
#include <stdexcept>
#include <string>
#include <utility>

#include "core/foundation/ordered_json.h"

std::optional<QFuture<domain::PlaybackInfo>> RecordingLauncher::prefetch(const QString& itemId) {
    prefetched << itemId;
    return std::nullopt;
}

QCoro::Task<> RecordingLauncher::open(PlaybackOpenRequest request) {
    opened << request;
    if (failOpen) {
        throw std::runtime_error("the player could not be started");
    }
    co_return;
}

namespace {

// The list as an items reply's body, with its count.
HomeFixture::Json itemsBody(HomeFixture::Json list) {
    const std::size_t count = list.size();
    HomeFixture::Json body = HomeFixture::Json::object();
    body["Items"] = std::move(list);
    body["TotalRecordCount"] = count;
    return body;
}

}  // namespace

HomeFixture::HomeFixture() {
    moreOverrides.push_back(playbackLauncherProvider.overrideWith(launcher));
    server.on("GET", QStringLiteral("/emby/Users/{userId}/Views"))
        .reply(200, views({"a", "b", "c"}));
    server.on("GET", QStringLiteral("/emby/Users/{userId}/Items")).reply(200, itemsReply({}));
    server.on("GET", QStringLiteral("/emby/Users/{userId}/Items/Resume"))
        .reply(200, itemsReply({}));
    server.on("GET", QStringLiteral("/emby/Users/{userId}/Items/Latest")).reply(200, listReply({}));
    server.on("GET", QStringLiteral("/emby/Shows/NextUp")).reply(200, itemsReply({}));
}

HomeFixture::Json HomeFixture::views(std::initializer_list<const char*> ids) {
    Json list = Json::array();
    for (const char* id : ids) {
        Json v = Json::object();
        v["Id"] = id;
        v["Name"] = std::string("Library ") + id;
        v["CollectionType"] = "movies";
        v["Type"] = "CollectionFolder";
        list.push_back(v);
    }
    return itemsBody(std::move(list));
}

FakeReply HomeFixture::viewsReply(std::initializer_list<const char*> ids) {
    return FakeReply::json(200, views(ids));
}

HomeFixture::Json HomeFixture::episode(const QString& id, int season, int number, double percent,
                                       bool played) {
    Json e = Json::object();
    e["Id"] = id.toStdString();
    e["Name"] = QString(QStringLiteral("Episode ") + id).toStdString();
    e["Type"] = "Episode";
    e["SeriesId"] = "series-1";
    e["SeriesName"] = "The Series";
    e["IndexNumber"] = number;
    e["ParentIndexNumber"] = season;
    e["RunTimeTicks"] = int64_t(40) * 600'000'000;
    Json userData = Json::object();
    userData["Played"] = played;
    userData["IsFavorite"] = false;
    userData["PlaybackPositionTicks"] = int64_t(40.0 * 600'000'000 * percent / 100);
    e["UserData"] = userData;
    return e;
}

FakeReply HomeFixture::episodesReply(const QList<Episode>& episodes) {
    Json list = Json::array();
    for (const Episode& e : episodes) {
        list.push_back(episode(e.id, e.season, e.number, e.percent, e.played));
    }
    return FakeReply::json(200, itemsBody(std::move(list)));
}

FakeReply HomeFixture::itemsOfTypeReply(const QStringList& ids, const QString& type) {
    Json list = Json::array();
    for (const QString& id : ids) {
        Json item = serverItem(id);
        item["Type"] = type.toStdString();
        list.push_back(item);
    }
    return FakeReply::json(200, itemsBody(std::move(list)));
}

HomeFixture::Json HomeFixture::series(const QString& id) {
    Json s = serverItem(id);
    s["Type"] = "Series";
    return s;
}

domain::MediaItem HomeFixture::seriesItem(const QString& id) {
    domain::MediaItem item = cachedItem(id);
    item.type = domain::MediaType::series;
    return item;
}

bool dropHomeFixture(std::optional<HomeFixture>& fixture, int timeoutMs) {
    if (!fixture) {
        return true;
    }
    std::weak_ptr<AppDatabase> database = fixture->database;
    fixture.reset();
    return QTest::qWaitFor([&] { return database.expired(); }, timeoutMs);
}

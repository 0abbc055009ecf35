#pragma once

#include <QList>
#include <QStringList>
#include <memory>
#include <optional>
#include <stdexcept>

#include <QCoro/QCoroTask>

#include "core/api/emby_api.h"
#include "core/foundation/ordered_json.h"
#include "core/providers/home_row_notifiers.h"
#include "core/providers/home_rows_fixture.h"
#include "core/providers/next_up_providers.h"
#include "core/providers/playback_launcher.h"
#include "core/providers/provider_scope.h"

// The player as the home screens see it, recorded: every prefetch and open,
// in order; an open fails when told to.
struct RecordingLauncher : PlaybackLauncher {
    QStringList prefetched;
    QList<PlaybackOpenRequest> opened;
    bool failOpen = false;

    std::optional<QFuture<domain::PlaybackInfo>> prefetch(const QString& itemId) override {
        prefetched << itemId;
        return std::nullopt;
    }
    QCoro::Task<> open(PlaybackOpenRequest request) override {
        opened << request;
        if (failOpen) {
            throw std::runtime_error("the player could not be started");
        }
        co_return;
    }
};

// The home rows' world with the recorded launcher, and the server's home
// routes answering empty lists unless a test scripts them.
class HomeFixture : public HomeRowsFixture {
public:
    using Json = HomeRowsFixture::Json;
    std::shared_ptr<RecordingLauncher> launcher = std::make_shared<RecordingLauncher>();

    HomeFixture() {
        moreOverrides.push_back(playbackLauncherProvider.overrideWith(launcher));
        server.on("GET", QStringLiteral("/emby/Users/{userId}/Views"))
            .reply(200, views({"a", "b", "c"}));
        server.on("GET", QStringLiteral("/emby/Users/{userId}/Items")).reply(200, itemsReply({}));
        server.on("GET", QStringLiteral("/emby/Users/{userId}/Items/Resume"))
            .reply(200, itemsReply({}));
        server.on("GET", QStringLiteral("/emby/Users/{userId}/Items/Latest"))
            .reply(200, listReply({}));
        server.on("GET", QStringLiteral("/emby/Shows/NextUp")).reply(200, itemsReply({}));
    }

    static Json views(std::initializer_list<const char*> ids) {
        Json list = Json::array();
        for (const char* id : ids) {
            Json v = Json::object();
            v["Id"] = id;
            v["Name"] = std::string("Library ") + id;
            v["CollectionType"] = "movies";
            v["Type"] = "CollectionFolder";
            list.push_back(v);
        }
        Json body = Json::object();
        body["Items"] = list;
        body["TotalRecordCount"] = list.size();
        return body;
    }

    // An episode of 40 minutes with `percent` of it watched.
    static Json episode(const QString& id, int season, int number, double percent = 0,
                        bool played = false) {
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
    static Json series(const QString& id) {
        Json s = serverItem(id);
        s["Type"] = "Series";
        return s;
    }
    static domain::MediaItem seriesItem(const QString& id = QStringLiteral("series-1")) {
        domain::MediaItem item = cachedItem(id);
        item.type = domain::MediaType::series;
        return item;
    }
};

// Drops the fixture and waits until its database's work in flight has come
// back and let the database go, so no worker is left running when the test
// program ends. False when the database is still held after `timeoutMs`.
inline bool dropHomeFixture(std::optional<HomeFixture>& fixture, int timeoutMs = 5000) {
    if (!fixture) {
        return true;
    }
    std::weak_ptr<AppDatabase> database = fixture->database;
    fixture.reset();
    return QTest::qWaitFor([&] { return database.expired(); }, timeoutMs);
}

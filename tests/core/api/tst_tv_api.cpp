#include <QTest>

#include "core/api/tv_api_mixin.h"
#include "core/logging/app_logger.h"
#include "core/utils/zirv_paths.h"
#include "support/fake_action_routes.h"
#include "support/fake_emby_server.h"
#include "support/pending_task.h"
#include "support/test_client.h"
#include "support/test_clock.h"

using nlohmann::ordered_json;
using Api = EmbyApiWith<TvApiMixin>;
using Query = QList<std::pair<QString, std::optional<QString>>>;

class TestTvApi : public QObject {
    Q_OBJECT

    FakeEmbyServer* _server = nullptr;
    TestClock* _clock = nullptr;
    ScriptedRandom* _random = nullptr;

    std::unique_ptr<Api> client(bool withUser = true) {
        return makeTestClient<Api>(_server->url(), _clock, _random, withUser);
    }

private Q_SLOTS:
    void initTestCase() {
        ZirvPaths::init().ensureDirs();
        AppLogger::init();
    }
    void init() {
        _server = new FakeEmbyServer(this);
        _clock = new TestClock;
        _random = new ScriptedRandom({0.0});
        fake_routes::installTv(*_server);
    }
    void cleanup() {
        delete _server;
        delete _clock;
        delete _random;
    }

    void seasonsAndEpisodes() {
        auto api = client();
        auto seasons = settle(api->getSeasons(QStringLiteral("series-1")));
        QVERIFY2(!seasons.failed(), qPrintable(seasons.errorText()));
        QCOMPARE(seasons.value().size(), 2);
        QCOMPARE(seasons.value().at(1).id, QStringLiteral("season-2"));
        RecordedRequest r = _server->requests().last();
        QCOMPARE(r.rawPath, QByteArray("/emby/Shows/series-1/Seasons"));
        QCOMPARE(
            r.query(),
            (Query{{"UserId", QStringLiteral("user-1")},
                   {"Fields", QStringLiteral("Overview,UserData,ProductionYear,PremiereDate")}}));

        auto episodes = settle(api->getEpisodes(QStringLiteral("series-1")));
        QVERIFY2(!episodes.failed(), qPrintable(episodes.errorText()));
        QCOMPARE(episodes.value().size(), 3);
        QCOMPARE(episodes.value().at(2).name, QStringLiteral("Return"));
        r = _server->requests().last();
        QCOMPARE(r.rawPath, QByteArray("/emby/Shows/series-1/Episodes"));
        QCOMPARE(
            r.query(),
            (Query{{"UserId", QStringLiteral("user-1")},
                   {"Fields", QStringLiteral(
                                  "Overview,RunTimeTicks,UserData,PremiereDate,ProductionYear")}}));
    }

    void otherShapes() {
        _server->on("GET", QStringLiteral("/emby/Shows/{seriesId}/Episodes"))
            .reply(200, {{"Items", ordered_json::array({nullptr, {{"Name", "B"}}})}});
        _server->on("GET", QStringLiteral("/emby/Shows/{seriesId}/Seasons"))
            .reply(200, {{"TotalRecordCount", 0}});
        auto api = client();
        auto episodes = settle(api->getEpisodes(QStringLiteral("series-1")));
        QCOMPARE(episodes.value().size(), 2);
        QCOMPARE(episodes.value().at(0), api::Episode::fromJson(JsonRead::emptyObject()));
        QCOMPARE(episodes.value().at(1).name, QStringLiteral("B"));
        QVERIFY(settle(api->getSeasons(QStringLiteral("series-1"))).value().isEmpty());
        _server->on("GET", QStringLiteral("/emby/Shows/{seriesId}/Episodes"))
            .replyText(404, QStringLiteral("gone"));
        QVERIFY(settle(api->getEpisodes(QStringLiteral("series-1"))).value().isEmpty());
    }

    void needsAUser() {
        auto api = client(false);
        QCOMPARE(settle(api->getSeasons(QStringLiteral("s"))).errorText(),
                 QStringLiteral("User not authenticated"));
        QCOMPARE(settle(api->getEpisodes(QStringLiteral("s"))).errorText(),
                 QStringLiteral("User not authenticated"));
        QCOMPARE(_server->requestCount(), 0);
    }

    void cancelledEpisodes() {
        _server->on("GET", QStringLiteral("/emby/Shows/{seriesId}/Episodes")).hang();
        auto api = client();
        CancelSource cancel;
        PendingTask<QList<api::Episode>> pending(
            api->getEpisodes(QStringLiteral("series-1"), cancel.get_token()));
        QTRY_COMPARE(_server->requestCount(), 1);
        cancel.request_stop();
        QVERIFY(pending.wait());
        QCOMPARE(pending.error<ApiException>()->kind(), NetworkErrorType::cancelled);
    }
};

QTEST_GUILESS_MAIN(TestTvApi)
#include "tst_tv_api.moc"

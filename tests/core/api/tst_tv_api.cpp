/*
 * Checks how the season and episode lists of a series are requested and read, using a fake Emby
 * server with TV routes that init() installs anew for each test. Tests for odd answers replace a
 * route first and then make the call. Both methods need a signed-in user, and both turn an answer
 * without usable items into an empty list.
 */
#include <QTest>

#include "core/api/tv_api_mixin.h"
#include "core/utils/json_dom.h"
#include "support/api_fixture.h"
#include "support/fake_action_routes.h"
#include "support/fake_emby_server.h"
#include "support/pending_task.h"
#include "support/test_clock.h"
#include "support/test_main.h"

using Api = EmbyApiWith<TvApiMixin>;
using Query = QList<std::pair<QString, std::optional<QString>>>;

class TestTvApi : public QObject {
    Q_OBJECT

    std::optional<ApiFixture> _fixture;

    // Passing false gives a client without a user, which needsAUser() relies on.
    std::unique_ptr<Api> client(bool withUser = true) {
        return _fixture->client<Api>({.signedIn = withUser});
    }

private Q_SLOTS:
    void init() {
        _fixture.emplace();
        fake_routes::installTv(_fixture->server);
    }

    void seasonsAndEpisodes() {
        auto api = client();
        auto seasons = settle(api->getSeasons(QStringLiteral("series-1")));
        QVERIFY2(!seasons.failed(), qPrintable(seasons.errorText()));
        QCOMPARE(seasons.value().size(), 2);
        QCOMPARE(seasons.value().at(1).id, QStringLiteral("season-2"));
        // Read before the next call, since last() means the newest request at that moment.
        RecordedRequest r = _fixture->server.requests().last();
        QCOMPARE(r.rawPath, QByteArray("/emby/Shows/series-1/Seasons"));
        QCOMPARE(
            r.query(),
            (Query{{"UserId", QStringLiteral("user-1")},
                   {"Fields", QStringLiteral("Overview,UserData,ProductionYear,PremiereDate")}}));

        auto episodes = settle(api->getEpisodes(QStringLiteral("series-1")));
        QVERIFY2(!episodes.failed(), qPrintable(episodes.errorText()));
        QCOMPARE(episodes.value().size(), 3);
        QCOMPARE(episodes.value().at(2).name, QStringLiteral("Return"));
        r = _fixture->server.requests().last();
        QCOMPARE(r.rawPath, QByteArray("/emby/Shows/series-1/Episodes"));
        // The episode list asks for RunTimeTicks on top of the season fields, and in another
        // order, so the two texts cannot be swapped.
        QCOMPARE(
            r.query(),
            (Query{{"UserId", QStringLiteral("user-1")},
                   {"Fields", QStringLiteral(
                                  "Overview,RunTimeTicks,UserData,PremiereDate,ProductionYear")}}));
    }

    void otherShapes() {
        // A null item is kept and read like an empty object, so the list has two entries and "B"
        // stays at index 1.
        _fixture->server.on("GET", QStringLiteral("/emby/Shows/{seriesId}/Episodes"))
            .reply(FakeReply::rawJson(200, R"({"Items":[null,{"Name":"B"}]})"));
        // An object without an Items key counts as an empty list, not as an error.
        _fixture->server.on("GET", QStringLiteral("/emby/Shows/{seriesId}/Seasons"))
            .reply(FakeReply::rawJson(200, R"({"TotalRecordCount":0})"));
        auto api = client();
        auto episodes = settle(api->getEpisodes(QStringLiteral("series-1")));
        QCOMPARE(episodes.value().size(), 2);
        QCOMPARE(episodes.value().at(0), api::Episode::fromJson(JsonRead::emptyObject()));
        QCOMPARE(episodes.value().at(1).name, QStringLiteral("B"));
        QVERIFY(settle(api->getSeasons(QStringLiteral("series-1"))).value().isEmpty());
        // Replaces the route a second time: a 404 also ends as an empty list.
        _fixture->server.on("GET", QStringLiteral("/emby/Shows/{seriesId}/Episodes"))
            .replyText(404, QStringLiteral("gone"));
        QVERIFY(settle(api->getEpisodes(QStringLiteral("series-1"))).value().isEmpty());
    }

    void needsAUser() {
        auto api = client(false);
        QCOMPARE(settle(api->getSeasons(QStringLiteral("s"))).errorText(),
                 QStringLiteral("User not authenticated"));
        QCOMPARE(settle(api->getEpisodes(QStringLiteral("s"))).errorText(),
                 QStringLiteral("User not authenticated"));
        // Both calls were turned down in the client, before a request was made.
        QCOMPARE(_fixture->server.requestCount(), 0);
    }

    void cancelledEpisodes() {
        // The route never answers, so only the cancel can end the call.
        _fixture->server.on("GET", QStringLiteral("/emby/Shows/{seriesId}/Episodes")).hang();
        auto api = client();
        CancelSource cancel;
        PendingTask<QList<api::Episode>> pending(
            api->getEpisodes(QStringLiteral("series-1"), cancel.get_token()));
        // Waiting for the request makes sure that the cancel hits a call in flight and not one
        // that has yet to start.
        QTRY_COMPARE(_fixture->server.requestCount(), 1);
        cancel.request_stop();
        QVERIFY(pending.wait());
        // A cancel reaches the caller as an ApiException of its own kind, not as an empty list.
        QCOMPARE(pending.error<ApiException>()->kind(), NetworkErrorType::cancelled);
    }
};

ZIRV_TEST_MAIN(TestTvApi, zirv_test::Setup::PathsAndLogger)
#include "tst_tv_api.moc"

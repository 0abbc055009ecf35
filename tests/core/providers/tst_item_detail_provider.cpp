#include <QSignalSpy>
#include <QTest>
#include <memory>

#include "core/api/emby_api.h"
#include "core/domain/episode.h"
#include "core/foundation/ordered_json.h"
#include "core/providers/app_state_providers.h"
#include "core/providers/detail_user_data.h"
#include "core/providers/home_rows_fixture.h"
#include "core/providers/item_detail_provider.h"
#include "core/providers/network_error_notifier.h"
#include "core/providers/series_detail_providers.h"
#include "support/fake_detail_routes.h"
#include "support/log_capture.h"
#include "support/pending_task.h"
#include "support/test_main.h"

using Json = nlohmann::ordered_json;

namespace {

const QString kItemRoute = QStringLiteral("/emby/Users/{userId}/Items/{itemId}");

}  // namespace

// The detail item of the active server: the cached row at once and the
// server's item as a second value, written back for the next visit; at most
// one refresh per item every 15 seconds, none that writes when nothing new
// came; a row from a list reply, a broken row and an item the server lost.
class TestItemDetailProvider : public QObject {
    Q_OBJECT

    std::unique_ptr<HomeRowsFixture> _world;
    std::optional<FamilyLease<QString, ItemDetailSlot>> _lease;
    int _itemRequests = 0;

    ProviderScope& scope() { return _world->scope(); }
    ItemDetailSlot& watch(const QString& id) {
        _lease = scope().lease(itemDetailProvider, id);
        return _lease->get();
    }
    void leave(const QString& id) {
        _lease.reset();
        QTRY_VERIFY(!scope().read(itemDetailProvider).has(id));
    }
    int itemRequests(const QString& id) const {
        return _world->requestsTo(_world->userPath(QStringLiteral("/Items/") + id));
    }
    // The first item the member publishes.
    domain::MediaItem firstValue(ItemDetailSlot& slot) {
        std::optional<domain::MediaItem> first = slot.state().value;
        const QMetaObject::Connection c = connect(&slot, &NotifierBase::stateChanged, this, [&] {
            if (!first)
                first = slot.state().value;
        });
        if (!QTest::qWaitFor([&] { return first.has_value(); }, 10000))
            QTest::qFail("the member never published a value", __FILE__, __LINE__);
        disconnect(c);
        return first.value_or(domain::MediaItem{});
    }
    static QString etagOf(const ItemDetailSlot& slot) {
        return slot.state().value ? slot.state().value->etag.value_or(QString()) : QString();
    }
    // Serves `item` for every detail request, counting them.
    void serveCounting(const Json& item) {
        _world->server.on("GET", kItemRoute).handle([this, item](const RecordedRequest&) {
            ++_itemRequests;
            return FakeReply::json(200, item);
        });
    }
    std::optional<domain::MediaItem> cachedRow(const QString& id) { return cachedItem(id); }
    // Serves `item` for every detail request.
    void serve(const Json& item) { _world->server.on("GET", kItemRoute).reply(200, item); }
    void seed(const domain::MediaItem& item, const QString& serverId = QStringLiteral("srv-a")) {
        resultOf(_world->database->cacheMediaItem(item.id, item.toJsonText(), item.name, serverId,
                                                  domain::mediaTypeName(item.type)));
    }
    void seedText(const QString& id, const QString& text) {
        resultOf(_world->database->cacheMediaItem(
            id, text, QStringLiteral("Broken"), QStringLiteral("srv-a"), QStringLiteral("movie")));
    }
    std::optional<cache::MediaItem> row(const QString& id,
                                        const QString& serverId = QStringLiteral("srv-a")) {
        return resultOf(_world->database->getMediaItem(id, serverId));
    }
    std::optional<domain::MediaItem> cachedItem(const QString& id) {
        const auto found = row(id);
        if (!found)
            return std::nullopt;
        return domain::MediaItem::fromJsonText(found->jsonData.toStdString());
    }
    static domain::MediaItem movie(const QString& id, const QString& etag,
                                   std::optional<QStringList> taglines = std::nullopt) {
        Json json = fake_detail::movieWithVersions(id, etag);
        if (etag.isEmpty())
            json.erase("Etag");
        if (taglines) {
            Json lines = Json::array();
            for (const QString& line : *taglines)
                lines.push_back(line.toStdString());
            json["Taglines"] = lines;
        } else {
            json.erase("Taglines");
        }
        return domain::MediaItem::fromJsonText(json.dump());
    }
    static Json serverMovie(const QString& id, const QString& etag,
                            std::optional<QStringList> taglines = std::nullopt) {
        return Json::parse(movie(id, etag, std::move(taglines)).toJsonText().toStdString());
    }

private Q_SLOTS:
    void init() {
        _world = std::make_unique<HomeRowsFixture>();
        _itemRequests = 0;
    }
    void cleanup() {
        _lease.reset();
        _world.reset();
    }

    // A miss asks the server and stores the item; the next visit shows the
    // stored item, then the refreshed one.
    void cacheFirstThenServer() {
        const QString id = fake_detail::kMovie;
        serveCounting(fake_detail::movieWithVersions(id, QStringLiteral("e1")));
        ItemDetailSlot& first = watch(id);
        QTRY_COMPARE(etagOf(first), "e1");
        QCOMPARE(_itemRequests, 1);
        QCOMPARE(cachedRow(id)->etag, "e1");
        leave(id);

        serveCounting(fake_detail::movieWithVersions(id, QStringLiteral("e2")));
        ItemDetailSlot& second = watch(id);
        // Every value the member publishes, from the first one on.
        QStringList shown;
        const auto note = [&] {
            const QString tag = etagOf(second);
            if (!tag.isEmpty() && (shown.isEmpty() || shown.last() != tag))
                shown.append(tag);
        };
        note();
        connect(&second, &NotifierBase::stateChanged, this, note);
        QTRY_COMPARE(etagOf(second), "e2");
        QCOMPARE(shown, (QStringList{"e1", "e2"}));  // the row, before the server answers
        QCOMPARE(_itemRequests, 2);
        QCOMPARE(cachedRow(id)->etag, "e2");
        // The rebuild the refresh caused found its flag and asked no more.
        QTest::qWait(50);
        QCOMPARE(_itemRequests, 2);
    }

    // The same entity tag writes nothing and rebuilds nothing; the gate lets
    // one refresh through every 15 seconds.
    void unchangedAndGate() {
        const QString id = fake_detail::kMovie;
        serveCounting(fake_detail::movieWithVersions(id, QStringLiteral("same")));
        ItemDetailSlot& slot = watch(id);
        QTRY_COMPARE(etagOf(slot), "same");
        leave(id);

        ItemDetailSlot& again = watch(id);
        QTRY_COMPARE(_itemRequests, 2);  // the refresh
        const quint64 generation = again.generation();
        QTest::qWait(50);
        QCOMPARE(again.generation(), generation);

        again.invalidate();
        QTest::qWait(50);
        QCOMPARE(_itemRequests, 2);  // within 15 s: no refresh
        _world->base.clock.advance(15'000);
        again.invalidate();
        QTRY_COMPARE(_itemRequests, 3);
    }

    // A row written from a list reply is not shown; the server's item is.
    void incompleteRowSkipped() {
        const QString id = QStringLiteral("from-list");
        const domain::MediaItem listed{
            .id = id, .name = QStringLiteral("Listed"), .type = domain::MediaType::movie};
        resultOf(_world->database->cacheMediaItem(id, listed.toJsonText(), listed.name,
                                                  QStringLiteral("srv-a"),
                                                  QStringLiteral("movie")));
        LogCapture log;
        serveCounting(fake_detail::movieWithVersions(id, QStringLiteral("full")));
        ItemDetailSlot& slot = watch(id);
        QTRY_COMPARE(etagOf(slot), "full");
        QCOMPARE(log.linesContaining(
                        QStringLiteral("缓存数据不完整(来自列表API),跳过缓存: itemDetail ") + id)
                     .size(),
                 1);
        QVERIFY(cachedRow(id)->mediaSources);
    }

    // A refresh answered with 404 (its body no item) drops the row; the
    // entry asks again and fails with the server's answer, storing nothing.
    void goneFromServer() {
        const QString id = fake_detail::kMovie;
        serveCounting(fake_detail::movieWithVersions(id, QStringLiteral("e1")));
        ItemDetailSlot& first = watch(id);
        QTRY_COMPARE(etagOf(first), "e1");
        leave(id);

        _world->server.on("GET", QStringLiteral("/emby/Users/{userId}/Items/{itemId}"))
            .reply(FakeReply::text(404, QStringLiteral("Not Found")));
        ItemDetailSlot& slot = watch(id);
        QTRY_VERIFY(slot.hasError());
        QCOMPARE(slot.errorText(), "Item not found: " + id);
        QVERIFY(!cachedRow(id));
        QVERIFY(!cachedRow(QString()));
    }

    void notSignedIn() {
        _world->signOut();
        ItemDetailSlot& slot = watch(fake_detail::kMovie);
        QTRY_VERIFY(slot.hasError());
        QCOMPARE(slot.errorText(), "Not authenticated");
        QVERIFY(_world->server.requests().isEmpty());
    }
    // A cached movie is answered before anything is sent; its refresh is one
    // GET; another entry within 15 s sends none, one 15 s after sends one.
    void theCachedItemFirstThenOneRefreshPerFifteenSeconds() {
        const QString id = fake_detail::kMovie;
        seed(movie(id, QStringLiteral("same")));
        serve(serverMovie(id, QStringLiteral("same")));
        LogCapture log;
        ItemDetailSlot& slot = watch(id);
        std::optional<int> requestsAtFirstValue;
        const auto note = [&] {
            if (slot.state().value && !requestsAtFirstValue)
                requestsAtFirstValue = _world->server.requestCount();
        };
        note();  // a read that finished at once has published already
        QObject listening;
        connect(&slot, &NotifierBase::stateChanged, &listening, note);
        QTRY_VERIFY(requestsAtFirstValue);
        QCOMPARE(*requestsAtFirstValue, 0);
        QCOMPARE(log.linesContaining(QStringLiteral("[UI] 缓存命中: itemDetail ") + id).size(), 1);
        QTRY_COMPARE(itemRequests(id), 1);
        leave(id);

        _world->base.clock.advance(14'999);
        ItemDetailSlot& again = watch(id);
        QTRY_VERIFY(again.hasValue());
        QTest::qWait(50);
        QCOMPARE(itemRequests(id), 1);
        leave(id);

        _world->base.clock.advance(1);
        watch(id);
        QTRY_COMPARE(itemRequests(id), 2);
    }

    // What a refresh finds decides whether it writes the row and rebuilds
    // the entry once; a rebuild after a write starts no further refresh.
    void aRefreshWritesOnlyWhatIsNew_data() {
        QTest::addColumn<QString>("cachedTag");
        QTest::addColumn<std::optional<QStringList>>("cachedTaglines");
        QTest::addColumn<QString>("freshTag");
        QTest::addColumn<std::optional<QStringList>>("freshTaglines");
        QTest::addColumn<bool>("written");
        using Lines = std::optional<QStringList>;
        const Lines none;
        const Lines line = QStringList{"Home is far"};
        QTest::newRow("the same tag") << "t1" << none << "t1" << none << false;
        QTest::newRow("the same tag, taglines the row lacked")
            << "t1" << none << "t1" << line << true;
        QTest::newRow("the same tag, empty taglines before")
            << "t1" << Lines(QStringList()) << "t1" << line << true;
        QTest::newRow("the same tag, taglines both")
            << "t1" << line << "t1" << Lines(QStringList{"Other"}) << false;
        QTest::newRow("another tag") << "t1" << none << "t2" << none << true;
        QTest::newRow("no tag") << "t1" << none << "" << none << true;
        QTest::newRow("a tag where the row had none") << "" << none << "t1" << none << true;
    }
    void aRefreshWritesOnlyWhatIsNew() {
        QFETCH(QString, cachedTag);
        QFETCH(std::optional<QStringList>, cachedTaglines);
        QFETCH(QString, freshTag);
        QFETCH(std::optional<QStringList>, freshTaglines);
        QFETCH(bool, written);
        const QString id = fake_detail::kMovie;
        seed(movie(id, cachedTag, cachedTaglines));
        const ZirvDateTime seededAt = row(id)->cachedAt;
        _world->laterOn();
        serve(serverMovie(id, freshTag, freshTaglines));

        ItemDetailSlot& slot = watch(id);
        QTRY_COMPARE(itemRequests(id), 1);
        const quint64 rebuilds = written ? 1 : 0;
        QTRY_COMPARE(slot.generation(), 1 + rebuilds);
        QTRY_VERIFY(slot.hasValue() && !slot.isLoading());
        QTest::qWait(50);
        QCOMPARE(slot.generation(), 1 + rebuilds);
        QCOMPARE(row(id)->cachedAt != seededAt, written);
        QCOMPARE(etagOf(slot), written ? freshTag : cachedTag);
        if (written)
            QCOMPARE(slot.state().value->taglines, freshTaglines);
        // The write's flag stopped the rebuild's own refresh, even after 15 s.
        QCOMPARE(itemRequests(id), 1);
    }

    // A row with only an overview of the detail was not written from a list:
    // it is shown, and refreshed.
    void aRowWithOnlyAnOverviewIsUsed() {
        const QString id = QStringLiteral("from-list");
        const domain::MediaItem listed{.id = id,
                                       .name = QStringLiteral("Listed"),
                                       .type = domain::MediaType::movie,
                                       .overview = QStringLiteral("Two sailors ...")};
        seed(listed);
        serve(serverMovie(id, QStringLiteral("full")));
        LogCapture log;
        ItemDetailSlot& slot = watch(id);
        QCOMPARE(firstValue(slot).name, "Listed");
        QVERIFY(log.linesContaining(QStringLiteral("缓存数据不完整")).isEmpty());
        QTRY_COMPARE(etagOf(slot), "full");
    }

    // A row that does not decode is logged and the server asked.
    void aBrokenRowIsFetchedAgain() {
        const QString id = fake_detail::kMovie;
        seedText(id, QStringLiteral("{\"Id\": \"movie-3v\", \"Name\": "));
        serve(serverMovie(id, QStringLiteral("fresh")));
        LogCapture log;
        ItemDetailSlot& slot = watch(id);
        QTRY_COMPARE(etagOf(slot), "fresh");
        const QStringList broken =
            log.linesContaining(QStringLiteral("[UI] 缓存数据损坏: itemDetail ") + id + " - ");
        QCOMPARE(broken.size(), 1);
        QVERIFY(broken.first().contains(QStringLiteral("[warning]")));
        QCOMPARE(itemRequests(id), 1);
        QCOMPARE(etagOf(slot), "fresh");
        QCOMPARE(cachedItem(id)->etag, "fresh");
    }

    // The server no longer has the item: the refresh drops every server's
    // row, and the entry asks the server, which fails it, storing nothing.
    void anItemGoneFromTheServer() {
        const QString id = fake_detail::kMovie;
        seed(movie(id, QStringLiteral("e1")));
        seed(movie(id, QStringLiteral("e1")), QStringLiteral("srv-b"));
        _world->server.on("GET", kItemRoute)
            .reply(FakeReply::text(404, QStringLiteral("Not Found")));
        ItemDetailSlot& slot = watch(id);
        QTRY_VERIFY(slot.hasError());
        QCOMPARE(itemRequests(id), 2);
        QCOMPARE(slot.errorText(), "Item not found: " + id);
        QVERIFY(!row(id));
        QVERIFY(!row(id, QStringLiteral("srv-b")));
        QVERIFY(!row(QString()));
    }

    // A failed refresh keeps what is shown and only logs its status.
    void aFailedRefreshIsAWarning() {
        const QString id = fake_detail::kMovie;
        seed(movie(id, QStringLiteral("e1")));
        _world->server.on("GET", kItemRoute).reply(FakeReply::text(500, QStringLiteral("x")));
        QSignalSpy posted(&scope().read(networkErrorProvider), &NetworkErrorNotifier::posted);
        LogCapture log;
        ItemDetailSlot& slot = watch(id);
        QTRY_COMPARE(log.linesContaining(QStringLiteral("[warning] [UI] itemDetail后台刷新失败: ") +
                                         id + QStringLiteral(" - 500"))
                         .size(),
                     1);
        QCOMPARE(etagOf(slot), "e1");
        QVERIFY(!slot.hasError());
        QCOMPARE(posted.size(), 0);
    }

    // A change the server accepted is in the cached row and the entry at
    // once, though the server's item (same tag) still says otherwise.
    void anAcceptedChangeIsShownFromTheCache_data() {
        QTest::addColumn<bool>("favourite");
        QTest::newRow("favourite") << true;
        QTest::newRow("played") << false;
    }
    void anAcceptedChangeIsShownFromTheCache() {
        QFETCH(bool, favourite);
        const QString id = fake_detail::kMovie;
        Json item = serverMovie(id, QStringLiteral("e1"));
        item["UserData"] = Json{{"PlaybackPositionTicks", 1'200'000'000}, {"Played", false}};
        serve(item);
        const QString action =
            favourite ? QStringLiteral("/FavoriteItems/") : QStringLiteral("/PlayedItems/");
        _world->server.on("POST", QStringLiteral("/emby/Users/{userId}") + action + "{itemId}")
            .reply(200, Json{{"IsFavorite", favourite}, {"Played", !favourite}});
        ItemDetailSlot& slot = watch(id);
        QTRY_COMPARE(etagOf(slot), "e1");
        QCOMPARE(slot.state().value->isFavorite, false);

        if (favourite)
            resultOf(_world->api->toggleFavorite(id, true));
        else
            resultOf(_world->api->markPlayed(id, true));
        UserDataChange change;
        (favourite ? change.favorite : change.played) = true;
        resultOf(applyUserDataChange(scope(), id, change));
        const domain::MediaItem stored = *cachedItem(id);
        QCOMPARE(stored.isFavorite, favourite);
        QCOMPARE(stored.isPlayed, !favourite);
        QCOMPARE(stored.playbackPositionTicks.has_value(), favourite);
        QTRY_COMPARE(slot.generation(), 2);
        QTRY_VERIFY(slot.hasValue() && !slot.isLoading());
        QCOMPARE(slot.state().value->isFavorite, favourite);
        QCOMPARE(slot.state().value->isPlayed, !favourite);
        // The rebuild's refresh found the same tag and wrote nothing.
        QTRY_COMPARE(itemRequests(id), 2);
        QTest::qWait(50);
        QCOMPARE(cachedItem(id)->isFavorite, favourite);
        QCOMPARE(slot.state().value->isFavorite, favourite);
    }

    // An episode's cached row in a series' list changes too, and the list
    // of that series rebuilds with it.
    void anAcceptedChangeReachesTheEpisodeList() {
        Json list = Json::object();
        Json first = fake_detail::episode(QStringLiteral("ep-a"));
        first["UserData"] = Json{{"PlaybackPositionTicks", 600'000'000}, {"Played", false}};
        list["Items"] = Json::array({first});
        list["TotalRecordCount"] = 1;
        _world->server.on("GET", QStringLiteral("/emby/Shows/{seriesId}/Episodes"))
            .reply(200, list);
        FamilyLease<QString, EpisodesSlot> visit =
            scope().lease(episodesProvider, fake_detail::kSeries);
        QTRY_VERIFY(visit->hasValue());
        visit.release();
        QTRY_VERIFY(!scope().read(episodesProvider).has(fake_detail::kSeries));
        // From the rows, refreshed (and rebuilt) once: the next 15 s ask nothing.
        FamilyLease<QString, EpisodesSlot> lease =
            scope().lease(episodesProvider, fake_detail::kSeries);
        EpisodesSlot& episodes = lease.get();
        QTRY_COMPARE(episodes.generation(), 2);
        QTRY_VERIFY(episodes.hasValue() && !episodes.isLoading());
        QCOMPARE(episodes.state().value->first().played, false);

        resultOf(
            applyUserDataChange(scope(), QStringLiteral("ep-a"), UserDataChange{.played = true}));
        QTRY_COMPARE(episodes.generation(), 3);
        QTRY_VERIFY(episodes.hasValue() && !episodes.isLoading());
        const domain::Episode shown = episodes.state().value->first();
        QCOMPARE(shown.played, true);
        QVERIFY(!shown.playbackPositionTicks);
        QTest::qWait(50);
        QCOMPARE(episodes.generation(), 3);
    }
};

ZIRV_TEST_MAIN(TestItemDetailProvider, zirv_test::Setup::PathsAndLogger)
#include "tst_item_detail_provider.moc"

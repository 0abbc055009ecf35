/*
 * Runs the person detail and filmography providers against a fake server, a real cache interface
 * and a movable clock. A test seeds the cache or scripts a reply, then takes a lease on an entry,
 * which starts the load, and waits for the slot to publish. Request counts, log lines and the
 * stored cache row then show which path was taken. Replies, seeds and signal spies have to be in
 * place before the lease, because the load begins with it. Leases are given back before the
 * fixture that owns their scope is destroyed.
 */
#include <QSignalSpy>
#include <QTest>
#include <memory>
#include <optional>

#include "core/foundation/ordered_json.h"
#include "core/providers/app_state_providers.h"
#include "core/providers/home_rows_fixture.h"
#include "core/providers/network_error_notifier.h"
#include "core/providers/person_providers.h"
#include "support/log_capture.h"
#include "support/pending_task.h"
#include "support/test_main.h"

using Json = nlohmann::ordered_json;

namespace {

// The person route has an item id at its end and the filmography route has none, so the two can be
// scripted and counted apart.
const QString kPersonRoute = QStringLiteral("/emby/Users/{userId}/Items/{itemId}");
const QString kItemsRoute = QStringLiteral("/emby/Users/{userId}/Items");
const QString kPerson = QStringLiteral("person-7");

Json serverPerson(const QString& name) {
    return Json{{"Id", kPerson.toStdString()},
                {"Name", name.toStdString()},
                {"Type", "Person"},
                {"Overview", "A life."},
                {"PremiereDate", "1950-03-01T00:00:00.0000000Z"},
                {"ImageTags", Json{{"Primary", "pt"}}}};
}

// A year of 0 stands for an item without a production year: the field is then left out of the
// JSON, not sent as 0.
Json filmography(std::initializer_list<std::pair<const char*, int>> items, bool withTotal = true) {
    Json list = Json::array();
    for (const auto& [id, year] : items) {
        Json item = HomeRowsFixture::serverItem(QString::fromLatin1(id));
        if (year)
            item["ProductionYear"] = year;
        list.push_back(item);
    }
    Json body{{"Items", list}};
    if (withTotal)
        body["TotalRecordCount"] = list.size();
    return body;
}

}  // namespace

// The person page's two entries: the cached value at once and one background
// refresh that rebuilds the entry with what it stored, at most one refresh
// per person every 15 seconds; a first load that fails is posted once.
class TestPersonProviders : public QObject {
    Q_OBJECT

    std::unique_ptr<HomeRowsFixture> _world;
    // A lease keeps its family entry in use, and the slot references handed out by the watch
    // helpers are meant to be used only while it is held. Being optional, a lease can be dropped
    // in the middle of a test.
    std::optional<FamilyLease<QString, PersonDetailSlot>> _person;
    std::optional<FamilyLease<QString, PersonItemsSlot>> _items;

    ProviderScope& scope() { return _world->scope(); }
    PersonDetailSlot& watchPerson() {
        _person = scope().lease(personDetailProvider, kPerson);
        return _person->get();
    }
    PersonItemsSlot& watchItems() {
        _items = scope().lease(personItemsProvider, kPerson);
        return _items->get();
    }
    // Dropping the lease is not taken to remove the entry at once, so this waits until the family
    // no longer has it. Otherwise the next visit could find the old slot and never go through a
    // fresh build.
    void leavePerson() {
        _person.reset();
        QTRY_VERIFY(!scope().read(personDetailProvider).has(kPerson));
    }
    int personRequests() const {
        return _world->requestsTo(_world->userPath(QStringLiteral("/Items/") + kPerson));
    }
    int itemsRequests() const {
        return _world->requestsTo(_world->userPath(QStringLiteral("/Items")));
    }
    // The lifetime is 604,800 seconds, which is 7 days, so no seeded row runs out when a test
    // moves the clock by a few seconds. Note the argument order below: the text comes before the
    // key.
    void seed(const QString& key, const QString& text) {
        resultOf(_world->database->cacheApiResponse(text, key, std::chrono::seconds(604'800)));
    }
    // Writes the person through the model's own `toJson`, so the seeded text has the shape the
    // decoder reads.
    void seedPerson(const QString& name) {
        api::PersonDetail person;
        person.id = kPerson;
        person.name = name;
        seed(QStringLiteral("person_detail_") + kPerson,
             QString::fromStdString(person.toJson().dump()));
    }
    // An entry that has no value yet gives an empty string, which lets callers wait on the name
    // without checking for a value first.
    static QString nameOf(const PersonDetailSlot& slot) {
        return slot.state().value ? slot.state().value->name : QString();
    }
    // Every name the member publishes, from the first one on.
    QStringList namesShown(PersonDetailSlot& slot, int count) {
        QStringList shown;
        const auto note = [&] {
            const QString name = nameOf(slot);
            if (!name.isEmpty() && (shown.isEmpty() || shown.last() != name))
                shown.append(name);
        };
        note();
        const QMetaObject::Connection c = connect(&slot, &NotifierBase::stateChanged, this, note);
        if (!QTest::qWaitFor([&] { return shown.size() >= count; }, 10000))
            QTest::qFail("the member did not publish every name", __FILE__, __LINE__);
        // The slot outlives this call while `note` refers to the local list, so the connection has
        // to end here.
        disconnect(c);
        return shown;
    }

private Q_SLOTS:
    void init() { _world = std::make_unique<HomeRowsFixture>(); }
    // The leases belong to the scope inside the fixture, so they have to go before `_world`.
    void cleanup() {
        _person.reset();
        _items.reset();
        _world.reset();
    }

    // A cached person is shown at once; one request follows, and the entry
    // rebuilds with what it stored without asking again. Another visit
    // within 15 seconds asks nothing.
    void cacheFirstThenOneRefresh() {
        seedPerson(QStringLiteral("Cached Name"));
        _world->server.on("GET", kPersonRoute)
            .reply(200, serverPerson(QStringLiteral("Fresh Name")));
        LogCapture log;
        PersonDetailSlot& slot = watchPerson();
        QCOMPARE(namesShown(slot, 2), QStringList({"Cached Name", "Fresh Name"}));
        // Leaves time for an unwanted second request to reach the server before the count is
        // taken.
        QTest::qWait(100);
        QCOMPARE(personRequests(), 1);
        // Two hits: one for the seeded row, and one for the rebuild that reads back what the
        // refresh stored.
        QCOMPARE(
            log.linesContaining(QStringLiteral("[UI] 缓存命中: personDetail ") + kPerson).size(),
            2);
        const auto stored =
            resultOf(_world->database->getApiCache(QStringLiteral("person_detail_") + kPerson));
        QVERIFY(stored);
        QVERIFY(stored->jsonData.contains("Fresh Name"));
        // Both times are in microseconds, so 7 days is 604,800 × 1,000,000 = 604,800,000,000. That
        // does not fit in 32 bits, hence the cast before the multiplication.
        QCOMPARE(
            stored->expiresAt.microsecondsSinceEpoch() - stored->cachedAt.microsecondsSinceEpoch(),
            int64_t(604'800) * 1'000'000);
        leavePerson();

        // 14 seconds is just inside the 15 second gate. The name now comes from the row the first
        // visit stored, and the count stays at 1.
        _world->base.clock.advance(14'000);
        PersonDetailSlot& again = watchPerson();
        QTRY_COMPARE(nameOf(again), "Fresh Name");
        QTest::qWait(100);
        QCOMPARE(personRequests(), 1);

        leavePerson();
        // Together with the earlier 14 seconds this makes 16, past the gate, so the new visit
        // sends the second request.
        _world->base.clock.advance(2'000);
        watchPerson();
        QTRY_COMPARE(personRequests(), 2);
    }

    // Nothing cached and the server fails: one post, the entry's error, and
    // "Retry" (an invalidation) asks again.
    void aFailedFirstLoadIsPostedOnce() {
        _world->server.on("GET", kPersonRoute).reply(FakeReply::text(500, QStringLiteral("boom")));
        // The spy is attached before the entry is watched, so a post made early in the load is
        // counted as well.
        QSignalSpy posted(&scope().read(networkErrorProvider), &NetworkErrorNotifier::posted);
        LogCapture log;
        PersonDetailSlot& slot = watchPerson();
        QTRY_VERIFY(slot.hasError());
        QCOMPARE(posted.size(), 1);
        QCOMPARE(personRequests(), 1);
        QCOMPARE(
            log.linesContaining(QStringLiteral("[error] [UI] 演员详情加载失败: ") + kPerson).size(),
            1);
        QCOMPARE(log.linesContaining(QStringLiteral("调API: personDetail ") + kPerson).size(), 1);

        _world->server.on("GET", kPersonRoute).reply(200, serverPerson(QStringLiteral("Back")));
        // The lease is still held, so the same slot carries on from its error to the new value.
        // The second request shows that a failed load does not close the 15 second gate for a
        // retry.
        scope().read(personDetailProvider).invalidate(kPerson);
        QTRY_COMPARE(nameOf(slot), "Back");
        QCOMPARE(personRequests(), 2);
        QCOMPARE(posted.size(), 1);
    }

    // With a cached person a failing server changes nothing and posts nothing.
    void aFailedRefreshLeavesNoTrace() {
        seedPerson(QStringLiteral("Cached Name"));
        _world->server.on("GET", kPersonRoute).reply(FakeReply::text(500, QStringLiteral("boom")));
        QSignalSpy posted(&scope().read(networkErrorProvider), &NetworkErrorNotifier::posted);
        LogCapture log;
        PersonDetailSlot& slot = watchPerson();
        QTRY_COMPARE(nameOf(slot), "Cached Name");
        // The cached name can appear before the request has gone out. The test therefore waits for
        // the request, then a little longer for its failure to arrive, and only then checks that
        // nothing changed.
        QTRY_COMPARE(personRequests(), 1);
        QTest::qWait(100);
        QCOMPARE(nameOf(slot), "Cached Name");
        QVERIFY(!slot.hasError());
        QCOMPARE(posted.size(), 0);
        QVERIFY2(
            log.linesContaining(QStringLiteral("[UI]")).filter(QStringLiteral("[error]")).isEmpty(),
            log.raw().constData());
    }

    // A cached entry that does not decode is a warning, and the server is asked.
    void aBrokenEntryIsFetchedAgain() {
        // An array that is never closed, so the text cannot be parsed as JSON at all.
        seed(QStringLiteral("person_detail_") + kPerson, QStringLiteral("[1, 2"));
        _world->server.on("GET", kPersonRoute).reply(200, serverPerson(QStringLiteral("Fetched")));
        LogCapture log;
        PersonDetailSlot& slot = watchPerson();
        QTRY_COMPARE(nameOf(slot), "Fetched");
        QCOMPARE(log.linesContaining(QStringLiteral("[warning] [UI] 缓存数据损坏: personDetail ") +
                                     kPerson + QStringLiteral(" - "))
                     .size(),
                 1);
        QCOMPARE(personRequests(), 1);
    }

    void signedOutIsNotAuthenticated() {
        // Signing out comes before the first watch. The error is then raised without a request, as
        // the count of 0 confirms.
        _world->signOut();
        PersonDetailSlot& slot = watchPerson();
        QTRY_VERIFY(slot.hasError());
        QCOMPARE(slot.errorText(), "Not authenticated");
        QCOMPARE(personRequests(), 0);
    }

    // The filmography: fetched in the server's order with its total, stored
    // as items and a total, and read back from the cache; a stored entry
    // without a total reads 0.
    void filmographyIsStoredAndReadBack() {
        // Two items with a total of 2; the second has no production year, so the comparison after
        // the cache round trip covers an absent field too.
        _world->server.on("GET", kItemsRoute).reply(200, filmography({{"m1", 2021}, {"m2", 0}}));
        PersonItemsSlot& slot = watchItems();
        QTRY_VERIFY(slot.state().value.has_value());
        QCOMPARE(HomeRowsFixture::idsOf(slot.state().value->items), QStringList({"m1", "m2"}));
        QCOMPARE(slot.state().value->totalRecordCount, 2);
        const QString query = QString::fromUtf8(
            _world->server.requestsTo(_world->userPath(QStringLiteral("/Items"))).first().rawQuery);
        QVERIFY2(query.contains("PersonIds=" + kPerson), qPrintable(query));

        const auto stored =
            resultOf(_world->database->getApiCache(QStringLiteral("person_items_") + kPerson));
        QVERIFY(stored);
        // Decodes the stored text on its own and compares it with the published value, so a field
        // lost in storing would show up here.
        const domain::ItemsResult back = personItemsFromJsonText(stored->jsonData);
        QCOMPARE(back, *slot.state().value);

        QCOMPARE(personItemsFromJsonText(QStringLiteral("{\"Items\": []}")).totalRecordCount, 0);
        // An item that is not an object makes the whole decode throw; it is not skipped.
        QVERIFY_THROWS_EXCEPTION(std::exception,
                                 personItemsFromJsonText(QStringLiteral("{\"Items\": [3]}")));
    }

    // The two families keep their own gates: the person's refresh does not
    // hold back the filmography's.
    void theFamiliesRefreshApart() {
        seedPerson(QStringLiteral("Cached Name"));
        // Both entries start from the cache, so each later request is a background refresh. With
        // one shared gate, the second family would be held back and its count would stay at 0.
        seed(QStringLiteral("person_items_") + kPerson,
             QStringLiteral("{\"Items\": [], \"TotalRecordCount\": 0}"));
        _world->server.on("GET", kPersonRoute)
            .reply(200, serverPerson(QStringLiteral("Fresh Name")));
        _world->server.on("GET", kItemsRoute).reply(200, filmography({{"m1", 2021}}));
        PersonDetailSlot& person = watchPerson();
        PersonItemsSlot& items = watchItems();
        QTRY_COMPARE(nameOf(person), "Fresh Name");
        // -1 means no value yet, which keeps it apart from the seeded list of 0 items. The wait
        // ends when the refresh brings the single item.
        QTRY_COMPARE(items.state().value ? items.state().value->items.size() : -1, 1);
        QTest::qWait(100);
        QCOMPARE(personRequests(), 1);
        QCOMPARE(itemsRequests(), 1);
    }
};

ZIRV_TEST_MAIN(TestPersonProviders, zirv_test::Setup::PathsAndLogger)
#include "tst_person_providers.moc"

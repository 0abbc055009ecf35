#include <QSignalSpy>
#include <QTest>
#include <memory>

#include "core/providers/home_rows_fixture.h"
#include "core/providers/item_detail_provider.h"
#include "support/fake_detail_routes.h"
#include "support/log_capture.h"
#include "support/pending_task.h"
#include "support/test_main.h"

using Json = nlohmann::ordered_json;

// The detail item of the active server: the cached row at once and the
// server's item as a second value, written back for the next visit.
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
    static QString etagOf(const ItemDetailSlot& slot) {
        return slot.state().value ? slot.state().value->etag.value_or(QString()) : QString();
    }
    // Serves `item` for every detail request, counting them.
    void serve(const Json& item) {
        _world->server.on("GET", QStringLiteral("/emby/Users/{userId}/Items/{itemId}"))
            .handle([this, item](const RecordedRequest&) {
                ++_itemRequests;
                return FakeReply::json(200, item);
            });
    }
    std::optional<domain::MediaItem> cachedRow(const QString& id) {
        const auto row = resultOf(_world->database->getMediaItem(id, QStringLiteral("srv-a")));
        if (!row)
            return std::nullopt;
        return domain::MediaItem::fromJsonText(row->jsonData.toStdString());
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
        serve(fake_detail::movieWithVersions(id, QStringLiteral("e1")));
        ItemDetailSlot& first = watch(id);
        QTRY_COMPARE(etagOf(first), "e1");
        QCOMPARE(_itemRequests, 1);
        QCOMPARE(cachedRow(id)->etag, "e1");
        leave(id);

        serve(fake_detail::movieWithVersions(id, QStringLiteral("e2")));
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
        serve(fake_detail::movieWithVersions(id, QStringLiteral("same")));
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
        serve(fake_detail::movieWithVersions(id, QStringLiteral("full")));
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
        serve(fake_detail::movieWithVersions(id, QStringLiteral("e1")));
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
};

ZIRV_TEST_MAIN(TestItemDetailProvider, zirv_test::Setup::PathsAndLogger)
#include "tst_item_detail_provider.moc"

/*
 * Checks which costly parts an item list reads: first in the parser that turns a field list into
 * flags, then in the JSON readers, then in server calls against a fake server. A whole reading is
 * the yardstick: withParts cuts the unasked parts from it, and a partial reading has to equal the
 * result. The server tests build a signed-in client by hand and let a task settle before they look
 * at its items.
 */
#include <QTest>
#include <functional>

#include "core/api/emby_api.h"
#include "core/api/models/media_item.h"
#include "core/foundation/ordered_json.h"
#include "core/media_server/emby_item_mapper.h"
#include "core/media_server/emby_items_decoder.h"
#include "core/media_server/emby_server.h"
#include "support/fake_emby_server.h"
#include "support/fake_items_routes.h"
#include "support/json_doc.h"
#include "support/pending_task.h"
#include "support/test_main.h"

// Item lists read only the costly parts (sources with their streams, people,
// chapters) that their query asked for, whatever the server sends besides.

namespace {

using Parts = api::ItemParts;

// The item read whole, then without the parts a list did not ask for.
api::MediaItem withParts(api::MediaItem item, Parts parts) {
    // The item comes in by value, so the caller's whole reading stays intact for the next
    // comparison.
    if (!parts.mediaSources)
        item.mediaSources.reset();
    if (!parts.people)
        item.people.reset();
    if (!parts.chapters)
        item.chapters.reset();
    return item;
}

// Sets the token and user id directly, so a test needs no login request before its first list
// call.
std::shared_ptr<EmbyApi> signedIn(const QString& url) {
    auto client = std::make_shared<EmbyApi>(url);
    client->accessToken = QStringLiteral("token");
    client->userId = QStringLiteral("user1");
    return client;
}

// "sources people chapters" as the parts of a domain item show them.
QString partsOf(const domain::MediaItem& item) {
    // The order is fixed as sources, people, chapters, joined by one space; the expected strings
    // in the data rows have to follow it.
    QStringList out;
    if (item.mediaSources)
        out << QStringLiteral("sources");
    if (item.people)
        out << QStringLiteral("people");
    if (item.chapters)
        out << QStringLiteral("chapters");
    return out.join(u' ');
}

}  // namespace

using ServerList = std::function<QCoro::Task<QList<domain::MediaItem>>(EmbyServer&)>;
// Both types travel through test data columns, which need them known to Qt's meta-type system.
Q_DECLARE_METATYPE(ServerList)
Q_DECLARE_METATYPE(api::ItemParts)

class TestItemLists : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void partsOfFields_data() {
        QTest::addColumn<QString>("fields");
        QTest::addColumn<Parts>("parts");
        QTest::newRow("none") << QString() << Parts{false, false, false};
        QTest::newRow("a list query's")
            << QStringLiteral("Overview,Genres,UserData") << Parts{false, false, false};
        QTest::newRow("the detail page's")
            << QStringLiteral("Overview,People,MediaSources,UserData,Chapters")
            << Parts{true, true, true};
        // The list form of the test splits on commas alone, so it passes " PEOPLE" with its
        // leading space, and that still has to count as people.
        QTest::newRow("any letter case, spaces")
            << QStringLiteral("mediasources, PEOPLE") << Parts{true, true, false};
        // Names that resemble a part must not switch it on, so a match on the start of a name,
        // such as "Chapter", would fail here.
        QTest::newRow("streams alone are not sources")
            << QStringLiteral("MediaStreams,ChapterImages") << Parts{false, false, false};
    }
    void partsOfFields() {
        QFETCH(QString, fields);
        QFETCH(Parts, parts);
        QCOMPARE(Parts::of(fields), parts);
        QCOMPARE(Parts::of(fields.split(u',')), parts);
    }

    // Every member but the parts not asked for reads as the whole reading has it.
    void listReadsSkipOnlyTheUnaskedParts_data() {
        QTest::addColumn<Parts>("parts");
        QTest::newRow("nothing asked") << Parts{false, false, false};
        QTest::newRow("sources") << Parts{true, false, false};
        QTest::newRow("people and chapters") << Parts{false, true, true};
        QTest::newRow("all") << Parts{};
    }
    void listReadsSkipOnlyTheUnaskedParts() {
        QFETCH(Parts, parts);
        nlohmann::ordered_json body = fake_items::movieList(2);
        // An episode joins the two movies so that the comparison covers two item types; hence the
        // three items counted below.
        body["Items"].push_back(fake_items::episode(4, QStringLiteral("ep-4")));
        const JsonDoc doc(body);
        const api::ItemsResult all = api::ItemsResult::fromJson(doc.object());
        const api::ItemsResult read = api::ItemsResult::fromJson(doc.object(), parts);
        // The loop below runs over the whole reading and indexes this one, so the count has to
        // hold first.
        QCOMPARE(read.items.size(), 3);
        for (qsizetype i = 0; i < all.items.size(); ++i)
            QCOMPARE(read.items.at(i), withParts(all.items.at(i), parts));
        // The decoder reads the same parts.
        const domain::ItemsResult decoded = EmbyItemsDecoder::itemsResult(doc.object(), parts);
        QCOMPARE(decoded.items.size(), 3);
        for (qsizetype i = 0; i < all.items.size(); ++i)
            QCOMPARE(decoded.items.at(i),
                     EmbyItemMapper::toDomain(withParts(all.items.at(i), parts)));

        // A part of the wrong kind fails only a reading that reads it.
        nlohmann::ordered_json odd = fake_items::movie(7);
        // The array holds one person whose name is the number 5 where text is due. The rest of the
        // movie stays as the fake makes it, so a type error can be traced to the people.
        odd["People"] = nlohmann::ordered_json::array({{{"Name", 5}}});
        const JsonDoc oddDoc(nlohmann::ordered_json{{"Items", {odd}}});
        bool failed = false;
        try {
            api::ItemsResult::fromJson(oddDoc.object(), parts);
        } catch (const JsonTypeError&) {
            failed = true;
        }
        // The "people and chapters" row must throw, while the "sources" row must pass over the bad
        // name. An exception of another type is not caught above and fails the test by itself.
        QCOMPARE(failed, parts.people);
    }

    // The home rows ask for no costly part: the server's sources, people and
    // chapters (the fake sends them all) are not read.
    void serverListsCarryTheAskedPartsOnly_data() {
        QTest::addColumn<ServerList>("list");
        QTest::addColumn<QString>("parts");
        // One function type for all rows lets a single test body run list calls that differ in
        // name, arguments and result type.
        QTest::newRow("resume") << ServerList([](EmbyServer& s) { return s.getResumeItems(); })
                                << QString();
        QTest::newRow("next up") << ServerList([](EmbyServer& s) { return s.getNextUp(); })
                                 << QString();
        QTest::newRow("resumable")
            << ServerList([](EmbyServer& s) { return s.getResumableItems({"Movie"}); })
            << QString();
        QTest::newRow("latest") << ServerList([](EmbyServer& s) {
            return s.getLatestItems(QStringLiteral("v"));
        }) << QString();
        // No value leaves the query's fields unset, so this row tests what the server class asks
        // for by itself.
        QTest::newRow("library with its default fields")
            << ServerList([](EmbyServer& s) { return itemsOf(s, std::nullopt); }) << QString();
        QTest::newRow("library asking for sources and people") << ServerList([](EmbyServer& s) {
            return itemsOf(s, QStringList{"MediaSources", "People"});
        }) << QStringLiteral("sources people");
    }
    void serverListsCarryTheAskedPartsOnly() {
        QFETCH(ServerList, list);
        QFETCH(QString, parts);
        FakeEmbyServer fake;
        fake_items::installItems(fake);
        EmbyServer server(signedIn(fake.url()));
        const auto items = settle(list(server));
        QVERIFY2(items.isDone() && !items.failed(), qPrintable(items.errorText()));
        // An empty list would pass the loop below without checking anything.
        QVERIFY(!items.value().isEmpty());
        for (const domain::MediaItem& item : items.value()) {
            // This works both ways: a part read without being asked for fails, and so does an
            // asked part that is missing.
            QCOMPARE(partsOf(item), parts);
            QVERIFY(!item.name.isEmpty());
        }
    }

    // A reply large enough to be read on a worker gives what the same reading
    // gives on this thread.
    void aLargeListReadsAsASmallOne() {
        nlohmann::ordered_json body = fake_items::movieList(300);
        FakeEmbyServer fake;
        // The reply is the bare array, not an object with Items, so the expected reading below
        // goes through mediaItemList.
        fake.on("GET", QStringLiteral("/emby/Users/{userId}/Items/Latest"))
            .reply(200, body["Items"]);
        EmbyServer server(signedIn(fake.url()));
        const auto latest = settle(server.getLatestItems(QStringLiteral("v")));
        QVERIFY2(latest.isDone() && !latest.failed(), qPrintable(latest.errorText()));
        // Guards the premise of the test: if the limit rose above the size of 300 movies, the
        // worker path would no longer be exercised.
        QVERIFY(body.dump().size() > size_t(JsonRead::kInlineParseLimit));
        const JsonDoc doc(body["Items"]);
        const QList<api::MediaItem> read =
            api::mediaItemList(doc.array(), Parts{false, false, false});
        QCOMPARE(latest.value().size(), read.size());
        for (qsizetype i = 0; i < read.size(); ++i)
            QCOMPARE(latest.value().at(i), EmbyItemMapper::toDomain(read.at(i)));
    }

private:
    // Unwraps the items so that a library query fits ServerList. The coroutine keeps the server by
    // reference, so the server must outlive the task; fields is taken by value and lives in the
    // coroutine's own frame.
    static QCoro::Task<QList<domain::MediaItem>> itemsOf(EmbyServer& server,
                                                         std::optional<QStringList> fields) {
        domain::ItemsQuery query;
        query.fields = std::move(fields);
        auto reading = server.getItems(std::move(query));
        const domain::ItemsResult result = co_await std::move(reading);
        co_return result.items;
    }
};

ZIRV_TEST_MAIN(TestItemLists)
#include "tst_item_lists.moc"

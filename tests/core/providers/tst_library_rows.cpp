/*
 * Runs the five rows of a library page (upcoming episodes, recent episodes, latest, resume and
 * recommendations) against a fake server, a movable clock and stored entries. A row exists while a
 * lease on it is held, so most tests take it through hold(), which keeps the lease and waits for a
 * value or an error. From there they follow one path: entry read, list shown, server asked, reply
 * compared, and entry rewritten and row rebuilt if the two differ. Generations, request counts,
 * log lines and the refreshEnded signal show which of these steps ran. Replies, stored text and
 * spies must be set up before the row is leased, because the lease starts the load.
 */
#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>
#include <functional>
#include <optional>

#include "core/foundation/ordered_json.h"
#include "core/providers/api_item_json.h"
#include "core/providers/app_refresh_providers.h"
#include "core/providers/app_state_providers.h"
#include "core/providers/home_rows_fixture.h"
#include "core/providers/library_row_providers.h"
#include "core/providers/library_row_views.h"
#include "core/providers/network_error_notifier.h"
#include "support/log_capture.h"
#include "support/test_main.h"

namespace {

using Json = HomeRowsFixture::Json;
using Items = QList<api::MediaItem>;
using Categories = QList<api::RecommendationDto>;
using F = HomeRowsFixture;

// The expected queries in requests_data() spell this id out, so the two have to change together.
const QString kLibrary = QStringLiteral("lib-1");
const QString kLatestRoute = QStringLiteral("/emby/Users/{userId}/Items/Latest");
const QString kResumeRoute = QStringLiteral("/emby/Users/{userId}/Items/Resume");
const QString kItemsRoute = QStringLiteral("/emby/Users/{userId}/Items");
// This route and the next have no user in the path; their requests name the user in the UserId
// query value instead.
const QString kUpcomingRoute = QStringLiteral("/emby/Shows/Upcoming");
const QString kRecommendRoute = QStringLiteral("/emby/Movies/Recommendations");

// A bare array of items. It serves both as the reply of the latest route and, through textOf(), as
// the stored text of an item row.
Json listOf(std::initializer_list<Json> items) {
    return F::listReply(items);
}
QString textOf(const Json& json) {
    return QString::fromStdString(json.dump());
}
// Goes through the same parser that reads stored text, so tests compare parsed items and not JSON.
Items itemsOf(const Json& list) {
    return api_rows::itemsFromJsonText(textOf(list));
}
// For api::MediaItem lists, which these rows hold; the fixture's own idsOf serves the domain items
// of the home rows.
QStringList idsOf(const Items& items) {
    QStringList ids;
    for (const api::MediaItem& item : items) {
        ids << item.id;
    }
    return ids;
}

// Builds a category in the server's form. An empty baseline is written as an explicit JSON null
// and not left out, so the parser's handling of null is covered.
Json category(const QString& type, int id, std::initializer_list<Json> items,
              const std::optional<QString>& baseline = QStringLiteral("Heat")) {
    Json object = Json::object();
    object["Items"] = listOf(items);
    object["RecommendationType"] = type.toStdString();
    if (baseline) {
        object["BaselineItemName"] = baseline->toStdString();
    } else {
        object["BaselineItemName"] = nullptr;
    }
    object["CategoryId"] = id;
    return object;
}

// The five rows by one name, for the tables.
enum class Kind { preview, recentEpisodes, latest, resume, recommend };

}  // namespace

// Lets the data tables carry these types in a QVariant. The macro has to stand at global scope,
// which is why it follows the unnamed namespace.
Q_DECLARE_METATYPE(Kind)
Q_DECLARE_METATYPE(nlohmann::ordered_json)

class TestLibraryRows : public QObject {
    Q_OBJECT

    std::optional<HomeRowsFixture> _f;

    // Valid only between init() and cleanup(), like the references that the helpers below return.
    HomeRowsFixture& f() { return *_f; }
    HomeRowFlags& flags() { return f().scope().read(homeRowFlagsProvider); }
    // Reading the family creates no member; it gives access to has(), invalidate() and
    // readShared() for a library's row.
    FamilyMembers<QString, LibraryItemsSlot>& latest() {
        return f().scope().read(libraryLatestItemsProvider);
    }
    int latestRequests() const { return _f->requestsTo(_f->userPath("/Items/Latest")); }

    // Returns null for the recommendations, whose slot holds categories and so belongs to a family
    // of another type. Callers use that null to choose the other branch.
    static const LibraryItemsFamily* itemFamily(Kind kind) {
        switch (kind) {
            case Kind::preview:
                return &libraryPreviewEpisodesProvider;
            case Kind::recentEpisodes:
                return &libraryRecentEpisodesProvider;
            case Kind::latest:
                return &libraryLatestItemsProvider;
            case Kind::resume:
                return &libraryResumeItemsProvider;
            case Kind::recommend:
                break;
        }
        return nullptr;
    }

    // Holds the row of `kind` for `library` while the returned lease lives,
    // and waits until it has a value or an error.
    struct Held {
        // One of the two leases is set, depending on the kind; the other stays empty. Destroying
        // the struct ends the lease, and the member goes one turn later.
        std::optional<FamilyLease<QString, LibraryItemsSlot>> items;
        std::optional<FamilyLease<QString, LibraryRecommendationsSlot>> recommendations;
        // Points at the leased member and not into this struct, so it stays valid when the struct
        // is moved, and for as long as the lease is held.
        AsyncSlotBase* slot = nullptr;
    };
    // Returns once the first value or error is there. With a stored entry that is before the
    // background refresh has ended, so tests about the refresh wait again for refreshEnded.
    // Whether a value came is for the caller to check.
    Held hold(Kind kind, const QString& library = kLibrary) {
        Held held;
        if (const LibraryItemsFamily* family = itemFamily(kind)) {
            held.items.emplace(f().scope().lease(*family, library));
            held.slot = &held.items->get();
        } else {
            held.recommendations.emplace(
                f().scope().lease(libraryMovieRecommendationsProvider, library));
            held.slot = &held.recommendations->get();
        }
        AsyncSlotBase* slot = held.slot;
        F::waitUntil([slot] { return !slot->isLoading(); });
        return held;
    }

    // Asks without taking a lease, so the question itself does not keep the member alive.
    bool isMember(Kind kind, const QString& library = kLibrary) {
        if (const LibraryItemsFamily* family = itemFamily(kind)) {
            return f().scope().read(*family).has(library);
        }
        return f().scope().read(libraryMovieRecommendationsProvider).has(library);
    }

    // Gives each route an empty list, so a test sets up just the route it is about. A later
    // registration for the same route takes the place of this one. The latest and recommendation
    // routes answer with a bare array, the other three with the form itemsReply() builds.
    void quietRoutes() {
        f().server.on("GET", kLatestRoute).reply(200, Json::array());
        f().server.on("GET", kResumeRoute).reply(200, F::itemsReply({}));
        f().server.on("GET", kItemsRoute).reply(200, F::itemsReply({}));
        f().server.on("GET", kUpcomingRoute).reply(200, F::itemsReply({}));
        f().server.on("GET", kRecommendRoute).reply(200, Json::array());
    }

private Q_SLOTS:
    // The fixture has to exist before the routes can be registered on its server.
    void init() {
        _f.emplace();
        quietRoutes();
    }
    void cleanup() { _f.reset(); }

    // The query column lists the pairs that must be present with these values. Further keys in a
    // request would not fail the test.
    void requests_data() {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QStringList>("query");  // key=value pairs
        QTest::newRow("upcoming episodes")
            << Kind::preview << "/emby/Shows/Upcoming"
            << QStringList{"ParentId=lib-1", "Limit=100", "UserId=user-1"};
        // The general items route, narrowed to episodes of all levels below the library and sorted
        // by premiere date, newest first.
        QTest::newRow("recent episodes")
            << Kind::recentEpisodes << "/emby/Users/user-1/Items"
            << QStringList{"ParentId=lib-1",           "Limit=20",
                           "IncludeItemTypes=Episode", "SortBy=PremiereDate",
                           "SortOrder=Descending",     "Recursive=true"};
        QTest::newRow("latest") << Kind::latest << "/emby/Users/user-1/Items/Latest"
                                << QStringList{"ParentId=lib-1"};
        QTest::newRow("resume") << Kind::resume << "/emby/Users/user-1/Items/Resume"
                                << QStringList{"ParentId=lib-1", "Limit=12"};
        QTest::newRow("recommendations")
            << Kind::recommend << "/emby/Movies/Recommendations"
            << QStringList{"ParentId=lib-1", "CategoryLimit=6", "ItemLimit=8", "UserId=user-1"};
    }
    // Each row asks for its library's list; a miss stores the reply under
    // the row's key.
    void requests() {
        QFETCH(Kind, kind);
        QFETCH(QString, path);
        QFETCH(QStringList, query);
        Held held = hold(kind);
        QVERIFY(held.slot->hasValue());
        const auto request = f().server.lastRequest(path);
        // Fails when this path was never asked; the lines below then have no request to look at.
        QVERIFY(request);
        for (const QString& pair : query) {
            // Splits at the first "=": section 0 is the key, and everything from section 1 on is
            // the value, so a value that contains "=" stays whole.
            const QString key = pair.section(u'=', 0, 0);
            QCOMPARE(request->queryValue(key), pair.section(u'=', 1));
        }
        // One request in total, so the row asked its own path and no other.
        QCOMPARE(f().server.requestCount(), 1);
    }

    // Signed out, every row is empty: no entry is read, nothing is asked.
    void signedOutRowsAreEmpty() {
        // Each row gets a filled entry while the user is still signed in. An empty row afterwards
        // therefore means that the entry was not used, and not that there was none.
        for (const char* prefix :
             {library_rows::kPreviewPrefix, library_rows::kRecentEpisodesPrefix,
              library_rows::kLatestPrefix, library_rows::kResumePrefix}) {
            f().storeText(QString::fromLatin1(prefix) + kLibrary,
                          textOf(listOf({F::serverItem("a")})));
        }
        // This entry holds categories, each with its own items, so it needs a text of another
        // shape than the four above.
        f().storeText(QString::fromLatin1(library_rows::kRecommendPrefix) + kLibrary,
                      textOf(Json::array({category("HasLikedActor", 1, {F::serverItem("a")})})));
        f().signOut();
        // Each lease ends with its turn of the loop. The recommendations follow separately,
        // because their value has another type.
        for (Kind kind : {Kind::preview, Kind::recentEpisodes, Kind::latest, Kind::resume}) {
            Held held = hold(kind);
            QVERIFY(held.items->get().state().hasData());
            QVERIFY(held.items->get().state().value->isEmpty());
        }
        Held held = hold(Kind::recommend);
        QVERIFY(held.recommendations->get().state().hasData());
        QVERIFY(held.recommendations->get().state().value->isEmpty());
        QCOMPARE(f().server.requestCount(), 0);
    }

    // A member lives from its first lease to one turn after its last; a
    // lease taken again within that turn keeps it.
    void aMemberLivesWhileLeased() {
        // Optional, so that the lease can be ended at a chosen point below.
        std::optional<FamilyLease<QString, LibraryItemsSlot>> first(
            f().scope().lease(libraryLatestItemsProvider, kLibrary));
        LibraryItemsSlot* member = &first->get();
        QVERIFY(F::waitUntil([&] { return !member->isLoading(); }));

        // The last lease ends here and a new one is taken before the event loop runs again, so the
        // disposal that is due must find the member in use.
        first.reset();
        FamilyLease<QString, LibraryItemsSlot> again =
            f().scope().lease(libraryLatestItemsProvider, kLibrary);
        // Runs the turn in which a member without a lease would be removed.
        QCoreApplication::processEvents();
        QVERIFY(latest().has(kLibrary));
        // The same address and still one request: the member was kept, not disposed of and built
        // anew at the same place.
        QCOMPARE(&again.get(), member);
        QCOMPARE(latestRequests(), 1);

        again.release();
        QVERIFY(latest().has(kLibrary));  // until the next turn
        // No lease was taken in the meantime, so this turn removes the member.
        QCoreApplication::processEvents();
        QVERIFY(!latest().has(kLibrary));
    }

    // Disposing a member cancels its request: the reply is never read.
    void disposingAMemberCancelsItsRequest() {
        // The delay keeps the request open while the lease ends, so there is something to cancel.
        f().server.on("GET", kLatestRoute)
            .reply(FakeReply::json(200, listOf({F::serverItem("a")})).withDelay(300));
        QSignalSpy posted(&f().scope().read(networkErrorProvider), &NetworkErrorNotifier::posted);
        LogCapture log;
        {
            // The inner block ends the lease as soon as the request has reached the server.
            FamilyLease<QString, LibraryItemsSlot> lease =
                f().scope().lease(libraryLatestItemsProvider, kLibrary);
            QVERIFY(F::waitUntil([&] { return latestRequests() == 1; }));
        }
        QVERIFY(F::waitUntil([&] { return !latest().has(kLibrary); }));
        // The cancellation is seen through the log, which is why the capture starts before the
        // lease.
        QVERIFY(F::waitUntil([&] { return F::cancelledRequestsTo(log, "/Items/Latest") == 1; }));
        // Giving up a request because its row is gone is not a network error for the user to see.
        QCOMPARE(posted.count(), 0);
        QVERIFY(!f().entry(QStringLiteral("lib_latest_") + kLibrary));
    }

    // The other four entries live one day: read back 23 hours on, gone 25
    // hours on, when the row asks again before it shows anything.
    void theOtherEntriesLiveOneDay_data() {
        // The prefixes are written out and not taken from library_rows, so changing one of those
        // constants makes this test fail. Resume is left out because its entries live five
        // minutes.
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QString>("path");
        QTest::newRow("upcoming episodes") << Kind::preview << "lib_preview_"
                                           << "/emby/Shows/Upcoming";
        QTest::newRow("recent episodes") << Kind::recentEpisodes << "lib_recent_episodes_"
                                         << "/emby/Users/user-1/Items";
        QTest::newRow("latest") << Kind::latest << "lib_latest_"
                                << "/emby/Users/user-1/Items/Latest";
        QTest::newRow("recommendations") << Kind::recommend << "lib_recommend_"
                                         << "/emby/Movies/Recommendations";
    }
    void theOtherEntriesLiveOneDay() {
        QFETCH(Kind, kind);
        QFETCH(QString, prefix);
        QFETCH(QString, path);
        const QString base = prefix + kLibrary;
        {
            // The first hold finds no entry, asks the server and causes the write. The block then
            // ends the lease, so that the second hold has to build a new member.
            Held held = hold(kind);
            QVERIFY(held.slot->hasValue());
            QVERIFY(F::waitUntil([&] { return f().entry(base).has_value(); }));
        }
        const cache::ApiCacheData entry = *f().entry(base);
        // One day is 24 x 3600 x 1000 = 86,400,000 ms. Comparing the difference makes the check
        // independent of where the clock stands.
        QCOMPARE(entry.expiresAt.millisecondsSinceEpoch() - entry.cachedAt.millisecondsSinceEpoch(),
                 int64_t(86'400'000));

        // 23 hours are 82,800,000 ms, still inside the day. The next step adds two more,
        // 90,000,000 ms in all, which is past it.
        f().laterOn(23 * 3600 * 1000);
        QVERIFY(f().entry(base).has_value());
        f().laterOn(2 * 3600 * 1000);
        QVERIFY(!f().entry(base).has_value());
        // Were the first member still alive, the second hold would return it with its old value,
        // and no request would follow.
        QVERIFY(F::waitUntil([&] { return !isMember(kind); }));  // the first member went
        const int before = int(f().server.requestsTo(path).size());
        Held again = hold(kind);
        QVERIFY(again.slot->hasValue());
        // Exactly one more request than before: the expired entry was treated as a miss.
        QCOMPARE(int(f().server.requestsTo(path).size()), before + 1);
    }

    // Resume entries live five minutes: six minutes on, the entry is gone and
    // the row asks before it shows anything.
    void aResumeEntryLivesFiveMinutes() {
        const QString base = QStringLiteral("lib_resume_") + kLibrary;
        // Two different replies, so the item shown at the end tells which request it came from.
        f().server.on("GET", kResumeRoute)
            .sequence({FakeReply::json(200, F::itemsReply({F::serverItem("a")})),
                       FakeReply::json(200, F::itemsReply({F::serverItem("b")}))});
        {
            Held held = hold(Kind::resume);
            QVERIFY(F::waitUntil([&] { return f().entry(base).has_value(); }));
            const cache::ApiCacheData entry = *f().entry(base);
            // Five minutes are 5 x 60 x 1000 = 300,000 ms.
            QCOMPARE(
                entry.expiresAt.millisecondsSinceEpoch() - entry.cachedAt.millisecondsSinceEpoch(),
                int64_t(300'000));
        }
        // As in the test above, the old member has to be gone before the row is leased again.
        QVERIFY(F::waitUntil(
            [&] { return !f().scope().read(libraryResumeItemsProvider).has(kLibrary); }));

        // Six minutes are 360,000 ms, one minute past the entry's life.
        f().laterOn(6 * 60 * 1000);
        QVERIFY(!f().entry(base));
        std::optional<int> requestsWhenShown;
        // Leased directly and not through hold(), because the handler below must be connected
        // before the row gets its value.
        FamilyLease<QString, LibraryItemsSlot> lease =
            f().scope().lease(libraryResumeItemsProvider, kLibrary);
        LibraryItemsSlot& slot = lease.get();
        connect(&slot, &NotifierBase::stateChanged, this, [&] {
            if (slot.state().hasData() && !requestsWhenShown)
                requestsWhenShown = f().requestsTo(f().userPath("/Items/Resume"));
        });
        QVERIFY(F::waitUntil([&] { return !slot.isLoading(); }));
        // The count includes the request of the first miss. Two means that the value appeared
        // after the second request; a row that still showed the old entry would have recorded 1.
        QCOMPARE(requestsWhenShown, 2);
        QCOMPARE(idsOf(*slot.state().value), QStringList{"b"});
    }

    // A stored category of each type reads back as that type, and the
    // stored form keeps every field the comparison looks at.
    void storedRecommendations_data() {
        QTest::addColumn<QString>("type");
        // The enumerator's number, so the test also fixes the order of the types: 0 to 5 in the
        // order of this table.
        QTest::addColumn<int>("value");
        QTest::newRow("similar to recently played") << "SimilarToRecentlyPlayed" << 0;
        QTest::newRow("similar to liked item") << "SimilarToLikedItem" << 1;
        QTest::newRow("director from recently played") << "HasDirectorFromRecentlyPlayed" << 2;
        QTest::newRow("actor from recently played") << "HasActorFromRecentlyPlayed" << 3;
        QTest::newRow("liked director") << "HasLikedDirector" << 4;
        QTest::newRow("liked actor") << "HasLikedActor" << 5;
    }
    void storedRecommendations() {
        QFETCH(QString, type);
        QFETCH(int, value);
        // Two categories: 7 has an item and a baseline, 8 has neither. The second checks that
        // empty and null survive storing.
        const Categories reply = api_rows::recommendationsFromJsonText(textOf(Json::array(
            {category(type, 7, {F::serverItem("a", "e1")}), category(type, 8, {}, std::nullopt)})));
        // Writes the parsed reply as the entry's text and parses it again, the way a refreshed row
        // is stored and later read.
        const Categories back =
            api_rows::recommendationsFromJsonText(api_rows::recommendationsJsonText(reply));
        QCOMPARE(back.size(), 2);
        QCOMPARE(int(back.first().recommendationType), value);
        QCOMPARE(back.first().categoryId, 7);
        QCOMPARE(back.first().baselineItemName, std::optional<QString>("Heat"));
        // A null baseline has to come back as no value and not as an empty string.
        QCOMPARE(back.last().baselineItemName, std::nullopt);
        // If storing lost a compared field, the stored list would differ from an equal reply, and
        // each refresh would rewrite the entry and rebuild the row.
        QVERIFY(library_rows::recommendationsUnchanged(back, reply));
    }

    // A stored "HasLikedActor" category and an equal reply: the row shows the
    // stored one, nothing is written and nothing rebuilds.
    void anEqualRecommendationReplyIsUnchanged() {
        const QString base = QStringLiteral("lib_recommend_") + kLibrary;
        const Json categories =
            Json::array({category("HasLikedActor", 3, {F::serverItem("a", "e1")})});
        // Parsing and writing the categories first gives the text the form in which the row itself
        // stores them. The lifetime is the one day that these entries have.
        f().storeText(base,
                      api_rows::recommendationsJsonText(
                          api_rows::recommendationsFromJsonText(textOf(categories))),
                      std::chrono::seconds(86'400));
        const ZirvDateTime expiry = f().entry(base)->expiresAt;
        // Moves the clock so that a rewrite would show as a later expiry.
        f().laterOn();
        f().server.on("GET", kRecommendRoute).reply(200, categories);
        QSignalSpy refreshes(&flags(), &HomeRowFlags::refreshEnded);
        Held held = hold(Kind::recommend);
        // hold() returned with the stored list; the comparison with the reply happens after that
        // and has to be awaited.
        QVERIFY(F::waitUntil([&] { return refreshes.count() == 1; }));

        LibraryRecommendationsSlot& slot = held.recommendations->get();
        QCOMPARE(slot.state().value->first().recommendationType,
                 api::RecommendationType::hasLikedActor);
        QCOMPARE(refreshes.first().at(1).toBool(), false);
        // Still the first build. The false above and the unchanged expiry below show that the
        // entry was not written either.
        QCOMPARE(slot.generation(), quint64(1));
        QCOMPARE(f().entry(base)->expiresAt, expiry);
    }

    // Each case starts from the same category, a liked actor with id 1, baseline "Heat" and item
    // "a", and changes one thing in the reply.
    void recommendationComparison_data() {
        QTest::addColumn<Json>("stored");
        QTest::addColumn<Json>("reply");
        QTest::addColumn<bool>("unchanged");
        const Json a = F::serverItem("a", "1");
        QTest::newRow("equal") << Json::array({category("HasLikedActor", 1, {a})})
                               << Json::array({category("HasLikedActor", 1, {a})}) << true;
        QTest::newRow("another type")
            << Json::array({category("HasLikedActor", 1, {a})})
            << Json::array({category("HasLikedDirector", 1, {a})}) << false;
        QTest::newRow("another id") << Json::array({category("HasLikedActor", 1, {a})})
                                    << Json::array({category("HasLikedActor", 2, {a})}) << false;
        // A baseline of "Heat" on one side and null on the other: a missing name is a value of its
        // own in the comparison.
        QTest::newRow("another baseline")
            << Json::array({category("HasLikedActor", 1, {a})})
            << Json::array({category("HasLikedActor", 1, {a}, std::nullopt)}) << false;
        // The category's own fields are all equal here; the difference lies in an item's image, so
        // the comparison has to look into the items as well.
        QTest::newRow("a new primary image")
            << Json::array({category("HasLikedActor", 1, {a})})
            << Json::array({category("HasLikedActor", 1, {F::serverItem("a", "1", "p2")})})
            << false;
        QTest::newRow("one category more")
            << Json::array({category("HasLikedActor", 1, {a})})
            << Json::array({category("HasLikedActor", 1, {a}), category("HasLikedActor", 2, {})})
            << false;
    }
    void recommendationComparison() {
        QFETCH(Json, stored);
        QFETCH(Json, reply);
        QFETCH(bool, unchanged);
        // Both sides pass through the parser, so the comparison sees the same types it gets from
        // an entry and a reply.
        QCOMPARE(library_rows::recommendationsUnchanged(
                     api_rows::recommendationsFromJsonText(textOf(stored)),
                     api_rows::recommendationsFromJsonText(textOf(reply))),
                 unchanged);
    }

    // The recommendations as a view lists them: one row per category, its
    // items a model of their own; an equal list changes nothing.
    void recommendationsAsAViewListsThem() {
        f().server.on("GET", kRecommendRoute)
            .reply(200, Json::array(
                            {category("HasLikedActor", 3, {F::serverItem("a"), F::serverItem("b")}),
                             category("SimilarToLikedItem", 4, {}, std::nullopt)}));
        Held held = hold(Kind::recommend);
        // The view gets its own shared handle on the member that the lease above has already
        // loaded, so its model is filled from the start.
        LibraryRecommendationsRowView view(
            f().scope().read(libraryMovieRecommendationsProvider).readShared(kLibrary));
        RecommendationListModel* model = view.categories();
        QAbstractItemModelTester tester(model);
        QCOMPARE(model->count(), 2);
        const QModelIndex first = model->index(0);
        // The model gives the type as its name and not as the enumerator's number.
        QCOMPARE(first.data(RecommendationListModel::RecommendationTypeRole).toString(),
                 QString("HasLikedActor"));
        QCOMPARE(first.data(RecommendationListModel::BaselineItemNameRole).toString(),
                 QString("Heat"));
        // The items role carries a QObject pointer inside a QVariant; the cast yields null, and
        // the check below fails, if it is another kind of object.
        auto* items = qobject_cast<ApiItemListModel*>(
            first.data(RecommendationListModel::ItemsRole).value<QObject*>());
        QVERIFY(items);
        QCOMPARE(items->count(), 2);
        // A missing baseline reaches the view as a null QVariant, which is distinct from an empty
        // name.
        QVERIFY(model->index(1).data(RecommendationListModel::BaselineItemNameRole).isNull());

        QSignalSpy resets(model, &QAbstractItemModel::modelReset);
        // setCategories() returns whether the list changed. An equal one gives false and no
        // modelReset, so an attached view keeps its rows.
        QVERIFY(!model->setCategories(*held.recommendations->get().state().value));
        QCOMPARE(resets.count(), 0);
    }

    // A reply whose only change is one new primary image tag: the entry is
    // rewritten and the row rebuilt once, from the entry, without asking again.
    void aNewPrimaryImageRebuildsOnce() {
        const QString base = QStringLiteral("lib_latest_") + kLibrary;
        // Item "b" has no new image here and gets "p-new" in the reply. Ids, tags and order stay
        // the same, so the image alone must count as the change.
        f().storeText(base, textOf(listOf({F::serverItem("a", "1"), F::serverItem("b", "2")})),
                      std::chrono::seconds(86'400));
        f().server.on("GET", kLatestRoute)
            .reply(200, listOf({F::serverItem("a", "1"), F::serverItem("b", "2", "p-new")}));
        QSignalSpy refreshes(&flags(), &HomeRowFlags::refreshEnded);
        Held held = hold(Kind::latest);
        LibraryItemsSlot& slot = held.items->get();
        // Waits for the refresh and for the rebuild it causes; after the refresh alone the row
        // could still be loading.
        QVERIFY(F::waitUntil([&] { return refreshes.count() == 1 && !slot.isLoading(); }));

        QCOMPARE(refreshes.first().at(1).toBool(), true);
        // Generation 1 came from the old entry, generation 2 from the rewritten one. The single
        // request below shows that the rebuild did not ask.
        QCOMPARE(slot.generation(), quint64(2));
        QCOMPARE(slot.state().value->at(1).primaryImageTag, std::optional<QString>("p-new"));
        QCOMPARE(latestRequests(), 1);
        // Reads the entry itself, since the slot's value alone would not prove that the new image
        // was stored.
        QCOMPARE(
            itemsOf(Json::parse(f().entry(base)->jsonData.toStdString())).at(1).primaryImageTag,
            std::optional<QString>("p-new"));
        // Library rows keep their flags in libraryRows, apart from the home rows' flags; this one
        // must be cleared after the rebuild.
        QVERIFY(!flags().libraryRows.isSet(f().key(base).flagKey));
    }

    // Two libraries: their own keys and flags; one refreshes without the other.
    void twoLibrariesRefreshApart() {
        f().storeText("lib_latest_A", textOf(listOf({F::serverItem("a", "1")})));
        f().storeText("lib_latest_B", textOf(listOf({F::serverItem("b", "1")})));
        // Library A gets what it has stored, library B the same item with tag "2" in place of "1".
        f().server.on("GET", kLatestRoute).handle([](const RecordedRequest& request) {
            if (request.queryValue("ParentId") == QStringLiteral("A")) {
                return FakeReply::json(200, listOf({F::serverItem("a", "1")}));
            }
            return FakeReply::json(200, listOf({F::serverItem("b", "2")}));
        });
        QSignalSpy refreshes(&flags(), &HomeRowFlags::refreshEnded);
        Held a = hold(Kind::latest, "A");
        Held b = hold(Kind::latest, "B");
        QVERIFY(F::waitUntil([&] {
            return refreshes.count() == 2 && !a.slot->isLoading() && !b.slot->isLoading();
        }));

        // The two refreshes may end in either order, so the results are looked up by flag key and
        // not by position.
        QMap<QString, bool> rewritten;
        for (const QList<QVariant>& ended : refreshes) {
            rewritten.insert(ended.at(0).toString(), ended.at(1).toBool());
        }
        // The default is the opposite of the expected value, so a refresh that is missing from the
        // map fails the check too.
        QCOMPARE(rewritten.value(f().key("lib_latest_A").flagKey, true), false);
        QCOMPARE(rewritten.value(f().key("lib_latest_B").flagKey, false), true);
        // A was built once; B was built once from its old entry and once more from the rewritten
        // one.
        QCOMPARE(a.slot->generation(), quint64(1));
        QCOMPARE(b.slot->generation(), quint64(2));
        QCOMPARE(a.items->get().state().value->first().etag, std::optional<QString>("1"));
        QCOMPARE(b.items->get().state().value->first().etag, std::optional<QString>("2"));
    }

    // A refresh whose build is no longer the member's current one rebuilds
    // nothing: after an invalidation only the newer build's refresh does.
    void aStaleRefreshDoesNotRebuild() {
        const QString base = QStringLiteral("lib_latest_") + kLibrary;
        f().storeText(base, textOf(listOf({F::serverItem("a", "1")})));
        // Both requests get this reply, whose tag "2" differs from the stored "1". The delay keeps
        // the first one open until the invalidation.
        f().server.on("GET", kLatestRoute)
            .reply(FakeReply::json(200, listOf({F::serverItem("a", "2")})).withDelay(300));
        QSignalSpy refreshes(&flags(), &HomeRowFlags::refreshEnded);
        LogCapture log;
        Held held = hold(Kind::latest);
        LibraryItemsSlot& slot = held.items->get();
        // The first build's refresh has to be under way, or the invalidation would have nothing to
        // overtake.
        QVERIFY(F::waitUntil([&] { return latestRequests() == 1; }));

        latest().invalidate(kLibrary);  // a card's change
        QVERIFY(F::waitUntil([&] { return refreshes.count() == 2 && !slot.isLoading(); }));

        // The overtaken refresh ends first and reports no change, although its reply would have
        // differed from the entry.
        QCOMPARE(refreshes.at(0).at(1).toBool(), false);
        QCOMPARE(refreshes.at(1).at(1).toBool(), true);
        // Build 1 reads the entry, build 2 follows the invalidation, and build 3 follows the
        // second refresh. A rebuild by the overtaken refresh would have added a fourth.
        QCOMPARE(slot.generation(), quint64(3));
        QCOMPARE(slot.state().value->first().etag, std::optional<QString>("2"));
        QCOMPARE(F::cancelledRequestsTo(log, "/Items/Latest"), 1);
    }

    // An entry that stops reading back while its refresh asks is logged, and
    // the reply replaces it: written, and the row rebuilt from it.
    void anEntryUnreadableAtTheComparisonIsReplaced() {
        const QString base = QStringLiteral("lib_latest_") + kLibrary;
        f().storeText(base, textOf(listOf({F::serverItem("a", "1")})));
        // The reply equals the entry as first stored, so the rewrite below can come only from the
        // entry having become unreadable.
        f().server.on("GET", kLatestRoute)
            .reply(FakeReply::json(200, listOf({F::serverItem("a", "1")})).withDelay(300));
        QSignalSpy refreshes(&flags(), &HomeRowFlags::refreshEnded);
        LogCapture log;
        Held held = hold(Kind::latest);
        LibraryItemsSlot& slot = held.items->get();
        QVERIFY(F::waitUntil([&] { return latestRequests() == 1; }));
        // The row has read the good entry by now, so the damage is met when the refresh compares
        // and not at the first load.
        f().storeText(base, QStringLiteral("[{\"Id\":"));  // while the server is asked
        QVERIFY(F::waitUntil([&] { return refreshes.count() == 1 && !slot.isLoading(); }));

        const QString line =
            QStringLiteral("[warning] [UI] ") + base + QStringLiteral(" 旧缓存比对失败，继续刷新");
        QCOMPARE(log.linesContaining(line).size(), 1);
        QCOMPARE(refreshes.first().at(1).toBool(), true);
        // An entry that cannot be compared counts as changed: the reply is written and the row is
        // built a second time, from the new entry.
        QCOMPARE(slot.generation(), quint64(2));
        QCOMPARE(idsOf(*slot.state().value), QStringList{"a"});
        // Parsing the stored text shows that the broken one was replaced.
        QCOMPARE(idsOf(itemsOf(Json::parse(f().entry(base)->jsonData.toStdString()))),
                 QStringList{"a"});
        QCOMPARE(latestRequests(), 1);
    }

    // Unreadable entries: logged and fetched as a miss; when that request
    // fails too, the failure is posted and the row ends in its error.
    void anUnreadableEntry_data() {
        QTest::addColumn<bool>("serverFails");
        QTest::newRow("the server answers") << false;
        QTest::newRow("the server fails") << true;
    }
    void anUnreadableEntry() {
        QFETCH(bool, serverFails);
        const QString base = QStringLiteral("lib_latest_") + kLibrary;
        // Truncated JSON, stored before the lease, so the first load itself meets it.
        f().storeText(base, QStringLiteral("[{\"Id\":"));
        if (serverFails) {
            f().server.on("GET", kLatestRoute).reply(FakeReply::empty(500));
        } else {
            f().server.on("GET", kLatestRoute).reply(200, listOf({F::serverItem("x")}));
        }
        QSignalSpy posted(&f().scope().read(networkErrorProvider), &NetworkErrorNotifier::posted);
        LogCapture log;
        Held held = hold(Kind::latest);
        // Logged once in both cases, since the entry is read before the server is asked.
        QCOMPARE(log.linesContaining("[warning] [UI] " + base + " 缓存损坏").size(), 1);
        QCOMPARE(held.slot->hasError(), serverFails);
        // A failed request is posted here because an entry existed, even though it could not be
        // read. With nothing stored the same failure is not posted, as the next test shows.
        QCOMPARE(posted.count(), serverFails ? 1 : 0);
        if (!serverFails) {
            QCOMPARE(idsOf(*held.items->get().state().value), QStringList{"x"});
        }
    }

    // A first load with nothing stored that fails is the row's error only.
    void aFailedMissIsNotPosted() {
        f().server.on("GET", kUpcomingRoute).reply(FakeReply::empty(500));
        QSignalSpy posted(&f().scope().read(networkErrorProvider), &NetworkErrorNotifier::posted);
        Held held = hold(Kind::preview);
        QVERIFY(held.slot->hasError());
        // The row carries the error by itself. This differs from the home screen's latest row,
        // whose failed first load is posted.
        QCOMPARE(posted.count(), 0);
    }

    // The write after a miss is not waited for; its failure is a warning.
    void aFailedWriteAfterAMissIsAWarning() {
        // Set before the lease, because the write follows on the first reply.
        f().refuseApiCacheWrites();
        f().server.on("GET", kLatestRoute).reply(200, listOf({F::serverItem("x")}));
        LogCapture log;
        Held held = hold(Kind::latest);
        QCOMPARE(idsOf(*held.items->get().state().value), QStringList{"x"});
        const QString line =
            QStringLiteral("[warning] [UI] lib_latest_") + kLibrary + " 缓存写入失败";
        // hold() returns with the reply, possibly before the write has failed, so the warning is
        // awaited.
        QVERIFY(F::waitUntil([&] { return !log.linesContaining(line).isEmpty(); }));
        QCOMPARE(log.linesContaining(line).size(), 1);
    }

    // A library page stays open while another user signs in: from the change
    // on, its rows show nothing of the first user's, then the next user's.
    void aPageOpenOverAUserChangeShowsOnlyTheNextUsersRows_data() {
        // One case for each slot type: item lists and recommendations have their own families and
        // views.
        QTest::addColumn<Kind>("kind");
        QTest::newRow("latest items") << Kind::latest;
        QTest::newRow("recommendations") << Kind::recommend;
    }
    void aPageOpenOverAUserChangeShowsOnlyTheNextUsersRows() {
        QFETCH(Kind, kind);
        // Finds the user in the path of the latest route, or in the UserId query value of the
        // recommendations route. user-1 gets item "a" and any other user gets "b", so an id on
        // screen tells whose list it is.
        auto ofUser = [](const RecordedRequest& r) {
            const QString user = r.params.value(QStringLiteral("userId"),
                                                r.queryValue(QStringLiteral("UserId")).value_or(""));
            return user == QLatin1String("user-1") ? QStringLiteral("a") : QStringLiteral("b");
        };
        f().server.on("GET", kLatestRoute).handle([ofUser](const RecordedRequest& r) {
            return FakeReply::json(200, listOf({F::serverItem(ofUser(r))}));
        });
        f().server.on("GET", kRecommendRoute).handle([ofUser](const RecordedRequest& r) {
            return FakeReply::json(200, Json::array({category("HasLikedActor", 3,
                                                              {F::serverItem(ofUser(r))})}));
        });
        // The lease is kept to the end of the test, as an open page would do, so the member lives
        // through the change of user.
        Held held = hold(kind);
        // Given to the view along with the slot, so that it can tell whether the rows it holds
        // belong to the user now signed in.
        const auto owner = rowOwnerOf(f().scope());
        std::optional<LibraryItemsRowView> items;
        std::optional<LibraryRecommendationsRowView> recommendations;
        // Reads the ids through the view's models, which is what a page displays, and not from the
        // slot. It refers to the optionals above, so they must outlive it.
        std::function<QStringList()> shown;
        if (kind == Kind::recommend) {
            recommendations.emplace(
                f().scope().read(libraryMovieRecommendationsProvider).readShared(kLibrary), owner);
            shown = [&] {
                RecommendationListModel* model = recommendations->categories();
                // Without categories there is no first row to take an item model from, so the list
                // shown is empty.
                if (model->count() == 0)
                    return QStringList();
                auto* list = qobject_cast<ApiItemListModel*>(
                    model->index(0).data(RecommendationListModel::ItemsRole).value<QObject*>());
                return list ? idsOf(list->items()) : QStringList();
            };
        } else {
            items.emplace(latest().readShared(kLibrary), owner);
            shown = [&] { return idsOf(items->items()->items()); };
        }
        QCOMPARE(shown(), QStringList{"a"});

        ScopeRefreshActions actions(f().scope());
        // Called once under user-1, so that the call after the next sign-in has a session to
        // compare with.
        actions.forgetPreviousSession();  // signed in as user-1
        f().signIn(QStringLiteral("user-2"), QStringLiteral("token-2"));
        actions.forgetPreviousSession();
        // Checked without a wait: the first user's items have to be gone as soon as the change is
        // handled, before any reply for user-2 has come.
        QCOMPARE(shown(), QStringList());
        // The open page then fills with the second user's list without a new lease being taken.
        QVERIFY(F::waitUntil([&] { return shown() == QStringList{"b"}; }));
    }
};

ZIRV_TEST_MAIN(TestLibraryRows, zirv_test::Setup::PathsAndLogger)
#include "tst_library_rows.moc"

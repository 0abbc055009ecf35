/*
 * Runs the favourites lists against a fake server, together with the two small notifiers for
 * removed items and library changes. init() gives the items route a default reply of two items,
 * which a test may replace before it takes a lease. Taking a lease starts the fetch, waitUntil()
 * runs until the slot has left its loading state, and the test then looks at the slot's value and
 * at the requests the server recorded. Leases are held in local variables, since a list without
 * one is soon dropped.
 */
#include <QSignalSpy>
#include <QTest>
#include <optional>

#include "core/providers/app_state_providers.h"
#include "core/providers/favorite_providers.h"
#include "core/providers/home_rows_fixture.h"
#include "core/providers/network_error_notifier.h"
#include "support/test_main.h"

namespace {

using F = HomeRowsFixture;

// One route serves all the lists; they differ in the query alone, so a test that needs different
// answers has to look at the query.
const QString kItemsRoute = QStringLiteral("/emby/Users/{userId}/Items");

// Builds a reply of count items with the ids f0, f1 and so on: favourites(2) gives f0 and f1, and
// favourites(0) would give an empty list.
FakeReply favourites(int count) {
    QStringList ids;
    for (int i = 0; i < count; ++i)
        ids << QStringLiteral("f%1").arg(i);
    return F::itemsReplyOf(ids);
}

}  // namespace

class TestFavorites : public QObject {
    Q_OBJECT

    std::optional<HomeRowsFixture> _f;
    HomeRowsFixture& f() { return *_f; }
    QString itemsPath() const { return _f->userPath(QStringLiteral("/Items")); }

private Q_SLOTS:
    void init() {
        _f.emplace();
        f().server.on("GET", kItemsRoute).reply(favourites(2));
    }
    void cleanup() { _f.reset(); }

    void eachListAsksForItsOwnRow_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("types");
        QTest::addColumn<QString>("sortBy");
        QTest::addColumn<QString>("sortOrder");
        QTest::newRow("movies") << "movies"
                                << "Movie"
                                << "SortName"
                                << "Ascending";
        QTest::newRow("series") << "series"
                                << "Series"
                                << "SortName"
                                << "Ascending";
        // Episodes are the exception in the sort order: by date added with the latest first, where
        // the other rows sort by name.
        QTest::newRow("episodes") << "episodes"
                                  << "Episode"
                                  << "DateCreated"
                                  << "Descending";
        QTest::newRow("collections") << "boxSets"
                                     << "BoxSet"
                                     << "SortName"
                                     << "Ascending";
        // One list covers three item types, sent as a single comma-separated value in one request.
        QTest::newRow("music") << "music"
                               << "Audio,MusicAlbum,MusicArtist"
                               << "SortName"
                               << "Ascending";
        QTest::newRow("people") << "persons"
                                << "Person"
                                << "SortName"
                                << "Ascending";
    }
    void eachListAsksForItsOwnRow() {
        QFETCH(QString, kind);
        QFETCH(QString, types);
        QFETCH(QString, sortBy);
        QFETCH(QString, sortOrder);
        const FavoriteItemsFamily* family = favoriteItemsProvider(kind);
        // The lookup gives a pointer, which is checked before it is dereferenced for the lease.
        QVERIFY(family);
        // The families are used with one default key, so {} names the only member each of them has
        // here.
        auto lease = f().scope().lease(*family, {});
        FavoriteItemsSlot& slot = lease.get();
        // The value is dereferenced below, so the test has to wait until the load has ended.
        QVERIFY(F::waitUntil([&] { return !slot.isLoading(); }));
        QCOMPARE(F::idsOf(*slot.state().value), (QStringList{"f0", "f1"}));
        const auto request = f().server.lastRequest(itemsPath());
        QVERIFY(request);
        QCOMPARE(request->queryValue("IncludeItemTypes"), types);
        QCOMPARE(request->queryValue("SortBy"), sortBy);
        QCOMPARE(request->queryValue("SortOrder"), sortOrder);
        QCOMPARE(request->queryValue("Limit"), QString("50"));
        QCOMPARE(request->queryValue("StartIndex"), QString("0"));
        QCOMPARE(request->queryValue("Filters"), QString("IsFavorite"));
        QCOMPARE(request->queryValue("Recursive"), QString("true"));
        // The list comes from a single request, with no second page asked for.
        QCOMPARE(f().server.requestCount(), 1);
    }

    void signedOutListsAreEmptyWithoutARequest() {
        // Signed out before the first lease, because a lease starts the build that would otherwise
        // send a request.
        f().signOut();
        for (const FavoriteItemsFamily* family : favoriteItemsProviders()) {
            auto lease = f().scope().lease(*family, {});
            QVERIFY(F::waitUntil([&] { return !lease->isLoading(); }));
            // The value is present and empty: being signed out counts as a finished load and not
            // as an error.
            QVERIFY(lease->state().value->isEmpty());
        }
        QCOMPARE(f().server.requestCount(), 0);
    }

    void atMostFiftyAreListed() {
        // The fake server ignores the Limit parameter and sends 60 items, so the cut to 50 has to
        // happen on the client's side.
        f().server.on("GET", kItemsRoute).reply(favourites(60));
        auto lease = f().scope().lease(favoriteMoviesProvider, {});
        QVERIFY(F::waitUntil([&] { return !lease->isLoading(); }));
        QCOMPARE(lease->state().value->size(), 50);
    }

    // A failure is posted and is its own list's error only.
    void aFailedListIsPostedAndAloneInError() {
        // The answer depends on the type asked for, so two lists loading at the same time get a
        // failure and a success from the same route.
        f().server.on("GET", kItemsRoute).handle([](const RecordedRequest& r) {
            if (r.queryValue("IncludeItemTypes") == QStringLiteral("Movie"))
                return FakeReply::empty(500);
            return favourites(1);
        });
        // Connected before the leases start the requests, so that no posting is missed.
        QSignalSpy posted(&f().scope().read(networkErrorProvider), &NetworkErrorNotifier::posted);
        auto movies = f().scope().lease(favoriteMoviesProvider, {});
        auto series = f().scope().lease(favoriteSeriesProvider, {});
        QVERIFY(F::waitUntil([&] { return !movies->isLoading() && !series->isLoading(); }));
        QVERIFY(movies->hasError());
        QVERIFY(!series->hasError());
        // One failure makes one posting; the series list that succeeded adds none.
        QCOMPARE(posted.count(), 1);
    }

    // A list lives while a lease holds it and goes one turn after the last
    // lease; taken again, it is fetched again.
    void aListGoesWithItsLastLease() {
        // A reference to the family's container. It holds no lease, so it can show whether the
        // member is there without keeping it alive.
        FavoriteItemsFamily::Value& members = f().scope().read(favoriteEpisodesProvider);
        {
            auto lease = f().scope().lease(favoriteEpisodesProvider, {});
            QVERIFY(F::waitUntil([&] { return !lease->isLoading(); }));
        }
        // The lease ended with the block above, but the member stays until the event loop has run.
        QVERIFY(members.has({}));
        QCoreApplication::processEvents();
        QVERIFY(!members.has({}));
        auto again = f().scope().lease(favoriteEpisodesProvider, {});
        QVERIFY(F::waitUntil([&] { return !again->isLoading(); }));
        // The first lease made one request and the second made another, so the dropped list left
        // no cached answer behind.
        QCOMPARE(f().server.requestCount(), 2);
    }

    // Two removals of the same id are seen twice; the channel rests at none.
    void removalsAreAnnouncedPerCall() {
        ItemRemovedNotifier& removed = f().scope().read(itemRemovedProvider);
        QSignalSpy announced(&removed, &ItemRemovedNotifier::removed);
        QSignalSpy changes(&removed, &NotifierBase::stateChanged);
        removed.emit(QStringLiteral("a"));
        removed.emit(QStringLiteral("a"));
        QCOMPARE(announced.count(), 2);
        QCOMPARE(announced.at(1).first().toString(), QStringLiteral("a"));
        // Each emit() changes the state twice, to the id and back to none, so two calls give 2 x 2
        // = 4 changes. Without the return to none the second "a" would equal the state already
        // held.
        QCOMPARE(changes.count(), 4);
        QVERIFY(!removed.state().itemId);
    }

    void theLibraryCounterOnlyGrows() {
        LibraryInvalidationNotifier& counter = f().scope().read(libraryCacheInvalidationProvider);
        QSignalSpy changes(&counter, &NotifierBase::stateChanged);
        QCOMPARE(counter.value(), 0);
        // Two calls in a row are not merged: the counter goes from 0 to 2 and signals each step.
        counter.invalidate();
        counter.invalidate();
        QCOMPARE(counter.value(), 2);
        QCOMPARE(changes.count(), 2);
    }
};

ZIRV_TEST_MAIN(TestFavorites, zirv_test::Setup::PathsAndLogger)
#include "tst_favorites.moc"

/*
 * Runs the home page's rows against a fake HTTP server and a file-based SQLite cache, and checks
 * what they show, store, request and log. Rows come in two shapes: notifiers with their own
 * refresh(), and future slots that publish a stored entry, ask the server in the background and
 * rebuild on a change. The table tests turn a row name into a descriptor of routes, cache keys and
 * accessors, so one test body serves several rows. The first read of a provider starts its build,
 * so stored entries and replies must be in place before it. Builds and some cache writes end
 * later, which is why the tests wait on conditions.
 */
#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>
#include <functional>
#include <optional>

#include "core/foundation/ordered_json.h"
#include "core/providers/app_refresh_providers.h"
#include "core/providers/app_state_providers.h"
#include "core/providers/display_settings_notifier.h"
#include "core/providers/favorite_providers.h"
#include "core/providers/future_items_row.h"
#include "core/providers/home_row_notifiers.h"
#include "core/providers/home_rows_fixture.h"
#include "core/providers/latest_items_providers.h"
#include "core/providers/network_error_notifier.h"
#include "core/providers/next_up_providers.h"
#include "support/log_capture.h"
#include "support/settle_void.h"
#include "support/test_main.h"

namespace {

using Items = QList<domain::MediaItem>;
using Libraries = QList<domain::MediaLibrary>;
using Json = HomeRowsFixture::Json;
using F = HomeRowsFixture;

// These are patterns for registering replies: {userId} matches whoever is signed in, so one
// registration serves user-1 and user-2. Counting requests needs the concrete path instead, such
// as /emby/Users/user-1/Items/Resume.
const QString kViewsRoute = QStringLiteral("/emby/Users/{userId}/Views");
const QString kItemsRoute = QStringLiteral("/emby/Users/{userId}/Items");
const QString kResumeRoute = QStringLiteral("/emby/Users/{userId}/Items/Resume");
const QString kNextUpRoute = QStringLiteral("/emby/Shows/NextUp");

// Builds the text of a stored libraries entry. Names and types follow the same scheme as
// viewsReply(), so equal ids on both sides make lists that the notifier takes as equal.
QString librariesText(const QStringList& ids) {
    QString text = QStringLiteral("[");
    for (const QString& id : ids) {
        // The text is just "[" before the first library, so a size above 1 means that a comma is
        // due. No ids give "[]".
        if (text.size() > 1)
            text += u',';
        text += domain::MediaLibrary{.id = id,
                                     .name = QStringLiteral("Library ") + id,
                                     .collectionType = QStringLiteral("movies")}
                    .toJsonText();
    }
    return text + u']';
}

// The server's counterpart of librariesText(). The image tag and the count are parameters because
// a test varies them while ids, names and types stay the same.
Json viewsReply(const QStringList& ids, const QString& imageTag = QStringLiteral("t1"),
                int count = 3) {
    Json items = Json::array();
    for (const QString& id : ids) {
        Json view = Json::object();
        view["Id"] = id.toStdString();
        view["Name"] = QString(QStringLiteral("Library ") + id).toStdString();
        view["CollectionType"] = "movies";
        view["ImageTags"] = Json{{"Primary", imageTag.toStdString()}};
        view["ChildCount"] = count;
        items.push_back(view);
    }
    return Json{{"Items", items}, {"TotalRecordCount", items.size()}};
}

// Each item carries the tag "e-" plus its id, exactly as itemsText() stores it. Without matching
// tags a reply with the same ids would not count as equal to the stored list.
Json itemsReply(const QStringList& ids) {
    Json items = Json::array();
    for (const QString& id : ids)
        items.push_back(F::serverItem(id, QStringLiteral("e-") + id));
    return Json{{"Items", items}, {"TotalRecordCount", items.size()}};
}

// Goes through the domain serializer, so the seeded entry has the format that the rows read back.
// The tags must stay in step with itemsReply().
QString itemsText(const QStringList& ids) {
    Items items;
    for (const QString& id : ids)
        items << F::cachedItem(id, QStringLiteral("e-") + id);
    return domain::mediaItemsToJsonText(items);
}

// Works for libraries and media items alike; the type needs a public id that fits a QStringList.
// Order is kept, so comparisons of the result also check the order of the rows.
template <typename T>
QStringList idsOf(const QList<T>& list) {
    QStringList ids;
    for (const T& value : list)
        ids << value.id;
    return ids;
}

// One notifier row as the table tests see it.
struct ShapeARow {
    // The pattern under which a test registers this row's replies.
    QString route;
    // The end of the concrete path. userPath() puts the current user in front when requests are
    // counted.
    QString pathTail;
    // The cache key without its user part; the fixture adds the signed-in user when it stores or
    // looks up the entry.
    QString base;
    // Turns ids into cache text. It must describe the same list as reply does for the same ids, or
    // the tests of equal replies lose their meaning.
    std::function<QString(const QStringList&)> stored;
    std::function<Json(const QStringList&)> reply;
    std::function<NotifierBase&(ProviderScope&)> notifier;
    std::function<QAbstractItemModel*(ProviderScope&)> model;
    // The ids shown (none while loading or failed: an empty list).
    std::function<QStringList(ProviderScope&)> shown;
    // Tells an empty list from no list at all, which shown cannot do because it returns an empty
    // list for both.
    std::function<bool(ProviderScope&)> hasList;
    // Loading and busy are separate: once a stored list is published the row no longer loads,
    // while its build may still wait for the server's reply.
    std::function<bool(ProviderScope&)> loading;
    std::function<bool(ProviderScope&)> busy;
    std::function<bool(ProviderScope&)> failed;
    // The task ends in failure when the request fails with nothing to show, and ends normally when
    // it fails with a list to keep.
    std::function<QCoro::Task<>(ProviderScope&)> refresh;
    // The ids of the row's entry as the cache reads it back.
    std::function<QStringList(HomeRowsFixture&)> storedIds;
    // What the warnings of this row begin with.
    QString tag;
};

// Fills in the accessors that are alike for the three notifiers. The lambdas hold a reference to
// the provider, so it must outlive the row. Each accessor reads the provider through the scope, so
// whichever is called first creates the notifier and starts its build.
template <typename Notifier>
void fillAccess(ShapeARow& row, const Provider<Notifier>& provider) {
    // The return type must be spelled out: a lambda without it would return the notifier by value
    // instead of a reference to it.
    row.notifier = [&provider](ProviderScope& s) -> NotifierBase& { return s.read(provider); };
    row.model = [&provider](ProviderScope& s) -> QAbstractItemModel* {
        return s.read(provider).items();
    };
    row.shown = [&provider](ProviderScope& s) {
        const auto list = s.read(provider).currentList();
        return list ? idsOf(*list) : QStringList();
    };
    row.hasList = [&provider](ProviderScope& s) {
        return s.read(provider).currentList().has_value();
    };
    row.loading = [&provider](ProviderScope& s) { return s.read(provider).isLoading(); };
    row.busy = [&provider](ProviderScope& s) { return s.read(provider).buildInFlight(); };
    row.failed = [&provider](ProviderScope& s) { return s.read(provider).hasError(); };
    row.refresh = [&provider](ProviderScope& s) { return s.read(provider).refresh(); };
}

// Maps a name from the data tables to its row. Names other than "libraries" and "hero" give the
// continue-watching row, so a new row needs its own branch before the last one.
ShapeARow shapeA(const QString& name) {
    ShapeARow row;
    if (name == QLatin1String("libraries")) {
        row.route = kViewsRoute;
        row.pathTail = QStringLiteral("/Views");
        // Here the base itself names the server, srv-a, which is the fixture's active one. The two
        // other bases do not.
        row.base = QStringLiteral("user_views_srv-a");
        row.stored = librariesText;
        // A lambda is needed because default arguments are lost when a function is stored in a
        // std::function; viewsReply takes two more parameters.
        row.reply = [](const QStringList& ids) { return viewsReply(ids); };
        row.tag = QStringLiteral("[home][libraries]");
        // The base is copied into the lambda. The row is a local that is returned, so a reference
        // to it would dangle after the return.
        row.storedIds = [base = row.base](HomeRowsFixture& f) {
            // Libraries have their own decoding call in the database. A missing entry or one
            // without values comes out as an empty list.
            const auto decoded = resultOf(f.database->getApiCacheLibraries(f.key(base).cacheKey));
            return decoded && decoded->values ? idsOf(*decoded->values) : QStringList();
        };
        fillAccess(row, librariesProvider);
    } else if (name == QLatin1String("hero")) {
        row.route = kItemsRoute;
        row.pathTail = QStringLiteral("/Items");
        row.base = QStringLiteral("hero_items_latest");
        row.stored = itemsText;
        row.reply = itemsReply;
        row.tag = QStringLiteral("[home][hero]");
        row.storedIds = [base = row.base](HomeRowsFixture& f) {
            return idsOf(f.storedItems(base));
        };
        fillAccess(row, heroItemsProvider);
    } else {
        row.route = kResumeRoute;
        row.pathTail = QStringLiteral("/Items/Resume");
        row.base = QStringLiteral("resume_items_limit=12");
        row.stored = itemsText;
        row.reply = itemsReply;
        row.tag = QStringLiteral("[home][resume]");
        row.storedIds = [base = row.base](HomeRowsFixture& f) {
            return idsOf(f.storedItems(base));
        };
        fillAccess(row, resumeItemsProvider);
    }
    return row;
}

// The strings in the column are the names shapeA() understands, while the row titles are just
// labels in the test output: "continue watching" selects "resume".
void addShapeARows() {
    QTest::addColumn<QString>("rowName");
    QTest::newRow("libraries") << "libraries";
    QTest::newRow("hero") << "hero";
    QTest::newRow("continue watching") << "resume";
}

// One self-refreshing row.
struct ShapeBRow {
    const FutureProvider<Items>* provider;
    // Route is the pattern for replies and path the concrete address for counting. They are the
    // same for next up, whose path holds no user.
    QString route;
    QString path;
    QString base;
    // Also the value expected in the request's IncludeItemTypes; the check is skipped when it is
    // empty.
    QString itemType;  // "" for next up
    // Part of the log line expected when the stored entry cannot be parsed.
    QString corrupt;
};

// Maps a name to its self-refreshing row. Next up returns early with its own route; the three
// resumable rows share one route and differ in provider, item type and cache key.
ShapeBRow shapeB(const QString& name) {
    if (name == QLatin1String("next up")) {
        return {&nextUpProvider,           kNextUpRoute, QStringLiteral("/emby/Shows/NextUp"),
                QStringLiteral("next_up"), QString(),    QStringLiteral("nextUp 缓存损坏")};
    }
    const QString type = name == QLatin1String("movies")     ? QStringLiteral("Movie")
                         : name == QLatin1String("episodes") ? QStringLiteral("Episode")
                                                             : QStringLiteral("Audio");
    // This choice must run parallel to the one for the type above. A name that matches neither
    // "movies" nor "episodes" ends as audio in both.
    const FutureProvider<Items>* provider = name == QLatin1String("movies") ? &resumeMoviesProvider
                                            : name == QLatin1String("episodes")
                                                ? &resumeEpisodesProvider
                                                : &resumeAudioProvider;
    // "movies" gives resume_movies_12, and its warning text begins with the same base. The 12
    // agrees with the Limit that the background request is checked for.
    const QString base = QStringLiteral("resume_") + name + QStringLiteral("_12");
    return {provider, kResumeRoute, QStringLiteral("/emby/Users/user-1/Items/Resume"),
            base,     type,         base + QStringLiteral(" 缓存损坏")};
}

void addShapeBRows() {
    QTest::addColumn<QString>("rowName");
    QTest::newRow("next up") << "next up";
    QTest::newRow("resumable movies") << "movies";
    QTest::newRow("resumable episodes") << "episodes";
    QTest::newRow("resumable audio") << "audio";
}

}  // namespace

// Holds one fixture at a time. Qt Test calls init() and cleanup() around each data row, so no
// cache entry, reply or sign-in carries over to the next. The _data functions run before init(),
// so they must not touch the fixture.
class TestHomeRows : public QObject {
    Q_OBJECT

    std::optional<HomeRowsFixture> _f;
    // Dereferences the optional without a check, so it is valid just between init() and cleanup().
    HomeRowsFixture& f() { return *_f; }
    ProviderScope& scope() { return f().scope(); }
    // Reading the provider gives the notifier of the current scope. A spy on it has to be attached
    // before the failure under test, as it records nothing from before its creation.
    NetworkErrorNotifier& errors() { return scope().read(networkErrorProvider); }
    HomeRowFlags& flags() { return scope().read(homeRowFlagsProvider); }
    // The row's own requests (the favourites and the resumable rows ask the
    // same paths with other queries).
    int requests(const ShapeARow& row) const {
        // Counts for the user who is signed in now, because userPath() uses the current sign-in.
        int count = 0;
        for (const RecordedRequest& r : _f->server.requestsTo(_f->userPath(row.pathTail))) {
            const bool favourites = r.queryValue("Filters") == QStringLiteral("IsFavorite");
            // The item type marks a foreign request on the resume path alone. The hero row's own
            // request to /Items carries IncludeItemTypes as well, so dropping the path check would
            // make its count 0.
            const bool resumable = row.pathTail.endsWith(QStringLiteral("/Resume")) &&
                                   r.hasQueryKey(QStringLiteral("IncludeItemTypes"));
            // The conditional binds weaker than ||, so this adds 0 when either flag is set and 1
            // otherwise.
            count += favourites || resumable ? 0 : 1;
        }
        return count;
    }
    bool settled(const ShapeARow& row) {
        // Asking for the state also starts a row that has not been read yet. Both conditions are
        // needed: a row with a stored list stops loading before its request is answered. A row
        // that failed counts as settled too.
        return F::waitUntil([&] { return !row.loading(scope()) && !row.busy(scope()); });
    }

    // The three notifiers' routes answer with empty lists unless a test says more.
    void quietRoutes() {
        // Registering a route again replaces its reply, so a test overrides just the route it is
        // about. The self-refreshing resumable rows are answered from the resume route as well.
        f().server.on("GET", kViewsRoute).reply(200, viewsReply({}));
        f().server.on("GET", kItemsRoute).reply(200, itemsReply({}));
        f().server.on("GET", kResumeRoute).reply(200, itemsReply({}));
        f().server.on("GET", kNextUpRoute).reply(200, itemsReply({}));
    }

    // From now on the database refuses every write of the API cache.
    void refuseApiCacheWrites() {
        resultOf(f().database->customStatement(QStringLiteral("SELECT 1")));  // the file made
        // A second connection of the test's own. OPEN_READWRITE without OPEN_CREATE fails if the
        // file is missing, and the triggers need the api_cache table, hence the statement run
        // through the application's database first.
        SQLite::Database db(f().database->filePath().toStdString(), SQLite::OPEN_READWRITE);
        // An SQLite trigger handles one kind of event, so two are made: a new entry and the
        // overwriting of an old one are both refused. ABORT undoes the statement and hands its
        // text to the writer as the error.
        for (const char* when : {"INSERT", "UPDATE"}) {
            db.exec(std::string("CREATE TRIGGER refuse_") + when + " BEFORE " + when +
                    " ON api_cache BEGIN SELECT RAISE(ABORT, 'disk I/O error'); END");
        }
    }

private Q_SLOTS:
    void init() {
        _f.emplace();
        // Must come before any provider is read, since that read may already send a request.
        quietRoutes();
    }
    // Qt Test runs this after a failed check too, so the fixture is torn down whichever way a test
    // ends.
    void cleanup() { _f.reset(); }

    // --- shape A ---------------------------------------------------------------------------------

    // Signed out: every row is empty, nothing is read or asked, refresh() returns at once.
    void signedOutRowsAreEmpty() {
        // Stored while user-1 is still signed in. If a signed-out row read the cache, this text
        // would leave a corruption line in the log, which the last check of the test would find.
        f().storeText(QStringLiteral("resume_items_limit=12"), QStringLiteral("not json"));
        f().signOut();
        LogCapture log;
        for (const char* name : {"libraries", "hero", "resume"}) {
            const ShapeARow row = shapeA(QString::fromLatin1(name));
            QVERIFY(settled(row));
            // The row must hold an empty list, not merely lack one; the comparison of ids below
            // could not tell the two apart.
            QVERIFY(row.hasList(scope()));
            QCOMPARE(row.shown(scope()), QStringList());
            // refresh() returns nothing, so it is wrapped to give a value that can be verified
            // once it has ended.
            QVERIFY(resultOf(finishedTask(row.refresh(scope()))));
        }
        for (const FutureProvider<Items>* p : {&nextUpProvider, &resumeMoviesProvider,
                                               &resumeEpisodesProvider, &resumeAudioProvider}) {
            FutureSlot<Items>& slot = scope().read(*p);
            QVERIFY(F::waitUntil([&] { return !slot.isLoading(); }));
            QVERIFY(slot.state().value->isEmpty());
        }
        // Checked after all seven rows were read and the three notifiers were also refreshed, so
        // it covers both ways of asking.
        QCOMPARE(f().server.requestCount(), 0);
        QVERIFY(log.linesContaining("缓存损坏").isEmpty());
    }

    // The stored list is published before the row asks; an equal reply
    // neither writes (the entry keeps its expiry) nor publishes nor resets the model.
    void anEqualReplyChangesNothing_data() { addShapeARows(); }
    // Follows a row from its stored list through the build's request and one explicit refresh.
    // Three witnesses must stay unmoved: the ids, the number of model resets and the entry's
    // expiry.
    void anEqualReplyChangesNothing() {
        QFETCH(QString, rowName);
        const ShapeARow row = shapeA(rowName);
        f().storeText(row.base, row.stored({"a", "b"}));
        // The expiry is the trace of a write. After laterOn() a rewritten entry would get another
        // one, so an equal value at the end shows that the entry was left alone.
        const ZirvDateTime expiry = f().entry(row.base)->expiresAt;
        f().laterOn();
        f().server.on("GET", row.route).reply(200, row.reply({"a", "b"}));

        NotifierBase& notifier = row.notifier(scope());
        // Watches the model's signals and indexes for consistency while the row publishes into it.
        QAbstractItemModelTester tester(row.model(scope()));
        QSignalSpy resets(row.model(scope()), &QAbstractItemModel::modelReset);
        // Stays empty until the first publication. Zero is a valid answer, so an optional is
        // needed to tell "published before any request" from "not published yet".
        std::optional<int> requestsAtPublication;
        // A cache read that is done before its result is awaited publishes at once.
        const bool publishedAtOnce = row.hasList(scope());
        // In this case the list was out before the signal could be connected, so the requests are
        // counted here instead.
        if (publishedAtOnce)
            requestsAtPublication = requests(row);
        // Only the first publication is recorded: an optional that holds 0 is already engaged, so
        // later changes do not overwrite it.
        connect(&notifier, &NotifierBase::stateChanged, this, [&] {
            if (row.hasList(scope()) && !requestsAtPublication)
                requestsAtPublication = requests(row);
        });
        // Waiting for the request alone would be too early, as the reply is handled after the
        // server has recorded the request.
        QVERIFY(F::waitUntil([&] { return requests(row) == 1 && !row.busy(scope()); }));

        QCOMPARE(requestsAtPublication, 0);
        QCOMPARE(row.shown(scope()), (QStringList{"a", "b"}));
        // The spy misses a reset that happened during the first read, and the flag adds it back: 0
        // + 1 when published at once, 1 + 0 otherwise.
        QCOMPARE(resets.count() + int(publishedAtOnce), 1);
        QCOMPARE(f().entry(row.base)->expiresAt, expiry);

        // The same reply through the other path. An explicit refresh must compare with the shown
        // list just as the build does.
        resultOf(row.refresh(scope()));
        QCOMPARE(resets.count() + int(publishedAtOnce), 1);
        QCOMPARE(f().entry(row.base)->expiresAt, expiry);
    }

    // A changed reply is written and published once.
    void aChangedReplyIsWrittenAndPublishedOnce_data() { addShapeARows(); }
    void aChangedReplyIsWrittenAndPublishedOnce() {
        QFETCH(QString, rowName);
        const ShapeARow row = shapeA(rowName);
        f().storeText(row.base, row.stored({"a"}));
        f().server.on("GET", row.route).reply(200, row.reply({"a", "c"}));
        // Getting the model for the spy is the first read and starts the build. A list published
        // during that read comes before the spy exists.
        QSignalSpy resets(row.model(scope()), &QAbstractItemModel::modelReset);
        const bool publishedAtOnce = row.hasList(scope());
        QVERIFY(settled(row));
        QCOMPARE(row.shown(scope()), (QStringList{"a", "c"}));
        // Published at once, the spy sees one reset and the flag adds one; otherwise it sees both.
        // A third would mean that one reply was published twice.
        QCOMPARE(resets.count() + int(publishedAtOnce), 2);  // the stored list, then the new one
        // The shown list does not wait for its cache write in every row, so the entry is polled
        // rather than read once.
        QVERIFY(F::waitUntil([&] { return row.storedIds(f()) == QStringList{"a", "c"}; }));
    }

    // An empty reply never wipes a list that is shown: nothing is written.
    void anEmptyReplyKeepsTheShownList_data() { addShapeARows(); }
    // This rule is for the notifiers. The self-refreshing rows do the opposite and store an empty
    // reply, see anEmptyBackgroundReplyIsStored().
    void anEmptyReplyKeepsTheShownList() {
        QFETCH(QString, rowName);
        const ShapeARow row = shapeA(rowName);
        f().storeText(row.base, row.stored({"a"}));
        const ZirvDateTime expiry = f().entry(row.base)->expiresAt;
        f().laterOn();
        f().server.on("GET", row.route).reply(200, row.reply({}));
        LogCapture log;
        // The read is made for its effect: it starts the build, which publishes "a" and then asks
        // the server.
        row.notifier(scope());
        QVERIFY(F::waitUntil([&] { return requests(row) == 1 && !row.busy(scope()); }));
        QCOMPARE(row.shown(scope()), QStringList{"a"});
        QCOMPARE(f().entry(row.base)->expiresAt, expiry);
        QCOMPARE(log.linesContaining(row.tag + " 不变量触发: API 返回空但当前 state 非空").size(),
                 1);
    }

    // A failure with data shown keeps the data and posts; without data the
    // build ends in its error state and posts nothing, and a later refresh
    // that succeeds shows data.
    void failures_data() { addShapeARows(); }
    // Walks one row through four stages in order: the build fails, a refresh fails without data, a
    // refresh succeeds, a refresh fails with data. Each stage needs the state the previous one
    // left.
    void failures() {
        QFETCH(QString, rowName);
        const ShapeARow row = shapeA(rowName);
        f().server.on("GET", row.route).reply(FakeReply::empty(500));
        QSignalSpy posted(&errors(), &NetworkErrorNotifier::posted);
        // Nothing is stored, so the 500 leaves the build with no list to fall back on. The
        // condition itself is the first read.
        QVERIFY(F::waitUntil([&] { return row.failed(scope()); }));
        QCOMPARE(posted.count(), 0);

        // Without data the refresh task itself fails, so the caller learns of it. settle() keeps
        // that failure as a value instead of letting it end the test.
        auto failing = settle(finishedTask(row.refresh(scope())));
        QVERIFY(failing.failed());
        QVERIFY(row.failed(scope()));
        QCOMPARE(posted.count(), 0);

        f().server.on("GET", row.route).reply(200, row.reply({"a"}));
        resultOf(row.refresh(scope()));
        QCOMPARE(row.shown(scope()), QStringList{"a"});

        f().server.on("GET", row.route).reply(FakeReply::empty(500));
        // Starts capturing here so that the earlier failures cannot add to the count of lines.
        LogCapture log;
        // With a list on show the task ends normally, although the server answered 500. The
        // failure surfaces as the single post and the log line.
        resultOf(row.refresh(scope()));
        QCOMPARE(row.shown(scope()), QStringList{"a"});
        QCOMPARE(posted.count(), 1);
        QVERIFY(!posted.first().first().toString().isEmpty());
        QCOMPARE(log.linesContaining(row.tag + " API 失败保留 state").size(), 1);
    }

    // A refresh while the build waits for its own request is skipped, not queued.
    void aRefreshDuringTheBuildIsSkipped() {
        // Keeps the reply back until release(), which holds the build open for as long as the test
        // needs. It is shared between the test and the reply.
        auto hold = std::make_shared<ReplyHold>();
        f().server.on("GET", kViewsRoute)
            .reply(FakeReply::json(200, viewsReply({"a"})).heldBy(hold));
        LogCapture log;
        LibrariesNotifier& libraries = scope().read(librariesProvider);
        QVERIFY(libraries.buildInFlight());
        // This must return while the reply is still held. A refresh queued behind the build could
        // not end here, because the release comes later in this same function.
        resultOf(libraries.refresh());
        QCOMPARE(log.linesContaining("libraries: build API 尚未完成，跳过本次 refresh").size(), 1);
        hold->release();
        QVERIFY(F::waitUntil([&] { return !libraries.buildInFlight(); }));
        QCOMPARE(idsOf(*libraries.currentList()), QStringList{"a"});
        // One request in all, the build's own, shows that the skipped refresh was not made up for
        // later.
        QCOMPARE(f().requestsTo(f().userPath("/Views")), 1);
    }

    // Only the newest load publishes: a reply that comes back after a newer
    // load began is dropped (nothing written, published or posted).
    void anOlderReplyNeverWins() {
        ResumeItemsNotifier& resume = scope().read(resumeItemsProvider);
        // The first build takes the quiet empty reply, which is request number one. It has to end
        // first, as a refresh during the build is skipped.
        QVERIFY(F::waitUntil([&] { return !resume.isLoading(); }));
        auto hold = std::make_shared<ReplyHold>();
        // The first request from now on gets the held "old" reply and the second gets "new" at
        // once, so the replies arrive in reverse order.
        f().server.on("GET", kResumeRoute)
            .sequence({FakeReply::json(200, itemsReply({"old"})).heldBy(hold),
                       FakeReply::json(200, itemsReply({"new"}))});
        auto older = startVoid(resume.refresh());
        // Two requests are the build's and the older refresh's. Without this wait the newer
        // refresh might reach the server first and take the reply meant for the older one.
        QVERIFY(F::waitUntil([&] { return f().requestsTo(f().userPath("/Items/Resume")) == 2; }));
        resultOf(resume.refresh());
        QCOMPARE(idsOf(*resume.currentList()), QStringList{"new"});
        hold->release();
        // Being overtaken is not a failure: the older task ends normally once its reply is
        // dropped.
        QVERIFY(older.wait());
        QVERIFY(!older.failed());
        QCOMPARE(idsOf(*resume.currentList()), QStringList{"new"});
        // Either list would satisfy a size of 1, so this just waits for a write; the ids compared
        // next tell which list was stored.
        QVERIFY(F::waitUntil([&] { return f().storedItems("resume_items_limit=12").size() == 1; }));
        QCOMPARE(idsOf(f().storedItems("resume_items_limit=12")), QStringList{"new"});
    }

    // A build that an invalidation cancels publishes nothing.
    void aCancelledBuildPublishesNothing() {
        f().server.on("GET", kViewsRoute)
            .sequence({FakeReply::json(200, viewsReply({"old"})).withDelay(300),
                       FakeReply::json(200, viewsReply({"new"}))});
        QSignalSpy posted(&errors(), &NetworkErrorNotifier::posted);
        LibrariesNotifier& libraries = scope().read(librariesProvider);
        QList<QStringList> published;
        // Collects each list that is published, so a short appearance of "old" would be caught
        // even if "new" replaced it later.
        connect(&libraries, &NotifierBase::stateChanged, this, [&] {
            if (const auto list = libraries.currentList())
                published << idsOf(*list);
        });
        // The build must have sent its request before it is cancelled; otherwise the new build
        // would be given the delayed "old" reply.
        QVERIFY(F::waitUntil([&] { return f().requestsTo(f().userPath("/Views")) == 1; }));
        scope().invalidate(librariesProvider);
        QVERIFY(F::waitUntil([&] { return !libraries.buildInFlight(); }));
        // The wait of 1200 is well past the reply's delay of 300, so a late publication would have
        // happened by the time of the checks.
        QTest::qWait(1200);  // the first reply has come back meanwhile
        QCOMPARE(published, QList<QStringList>{QStringList{"new"}});
        QCOMPARE(posted.count(), 0);
    }

    // Changed image tags or item counts alone keep the stored libraries.
    void librariesCompareIdsNamesAndTypesOnly() {
        // The stored libraries hold ids, names and types alone. The reply agrees in those and
        // brings "another-tag" and a count of 99, so the difference lies entirely in fields the
        // comparison must ignore.
        f().storeText("user_views_srv-a", librariesText({"a", "b"}));
        f().server.on("GET", kViewsRoute).reply(200, viewsReply({"a", "b"}, "another-tag", 99));
        LibrariesNotifier& libraries = scope().read(librariesProvider);
        QSignalSpy resets(libraries.items(), &QAbstractItemModel::modelReset);
        const bool publishedAtOnce = libraries.state().hasData();
        QVERIFY(F::waitUntil([&] {
            return f().requestsTo(f().userPath("/Views")) == 1 && !libraries.buildInFlight();
        }));
        // Comparing the whole text shows that the entry was not rewritten, since a new one would
        // take over the reply's tags.
        QCOMPARE(f().entry("user_views_srv-a")->jsonData, librariesText({"a", "b"}));
        QCOMPARE(resets.count() + int(publishedAtOnce), 1);
    }

    // A new list goes into the libraries table as well, one row per library.
    void librariesAreWrittenIntoTheirTable() {
        f().server.on("GET", kViewsRoute).reply(200, viewsReply({"a", "b"}));
        LibrariesNotifier& libraries = scope().read(librariesProvider);
        // The table is read right after this, without polling, so the build must have finished its
        // table writes before buildInFlight() turns false.
        QVERIFY(F::waitUntil([&] { return !libraries.buildInFlight(); }));
        // A separate read-only connection sees just what was committed to the file, not what the
        // application holds in memory.
        SQLite::Database db(f().database->filePath().toStdString(), SQLite::OPEN_READONLY);
        SQLite::Statement query(db, "SELECT id, name, server_id, type FROM libraries ORDER BY id");
        QStringList rows;
        while (query.executeStep()) {
            // Joins the columns so that a whole row is compared at once, for example "a|Library
            // a|srv-a|movies".
            rows << QString::fromStdString(
                query.getColumn(0).getString() + "|" + query.getColumn(1).getString() + "|" +
                query.getColumn(2).getString() + "|" + query.getColumn(3).getString());
        }
        QCOMPARE(rows, (QStringList{"a|Library a|srv-a|movies", "b|Library b|srv-a|movies"}));
    }

    // Hero items without entity tags always count as changed.
    void heroItemsWithoutTagsAlwaysRewrite() {
        // Unlike itemsReply(), these items are made without a tag. The row then cannot tell that
        // the list is the same, and it treats an identical reply as new.
        Json reply = Json{{"Items", Json::array({F::serverItem("a"), F::serverItem("b")})},
                          {"TotalRecordCount", 2}};
        f().server.on("GET", kItemsRoute).reply(200, reply);
        HeroItemsNotifier& hero = scope().read(heroItemsProvider);
        QVERIFY(F::waitUntil([&] { return !hero.buildInFlight() && !hero.isLoading(); }));
        QSignalSpy changes(&hero, &NotifierBase::stateChanged);
        const ZirvDateTime first = f().entry("hero_items_latest")->expiresAt;
        f().laterOn();
        resultOf(hero.refresh());
        QCOMPARE(idsOf(*hero.currentList()), (QStringList{"a", "b"}));
        // The write is not awaited by refresh(), so the entry is polled until its expiry differs.
        // The ids alone would prove nothing here, as they are the same before and after.
        QVERIFY(F::waitUntil([&] { return f().entry("hero_items_latest")->expiresAt != first; }));
    }

    // The two algorithms differ in what they ask for: "random" requests 50 items to draw from,
    // "latest" exactly the 10 it can show. An empty optional means that the request must not carry
    // SortOrder.
    void heroAlgorithms_data() {
        QTest::addColumn<QString>("algorithm");
        QTest::addColumn<QString>("limit");
        QTest::addColumn<QString>("sortBy");
        QTest::addColumn<std::optional<QString>>("sortOrder");
        QTest::newRow("random") << "random"
                                << "50"
                                << "Random" << std::optional<QString>();
        QTest::newRow("latest") << "latest"
                                << "10"
                                << "ProductionYear,PremiereDate,SortName"
                                << std::optional<QString>("Descending");
    }
    // Both keep only items with a backdrop, at most 10; "random" shuffles them
    // with the scope's random numbers.
    void heroAlgorithms() {
        QFETCH(QString, algorithm);
        QFETCH(QString, limit);
        QFETCH(QString, sortBy);
        QFETCH(std::optional<QString>, sortOrder);
        // Set before the hero row is first read, so that its first build already uses the chosen
        // algorithm.
        resultOf(scope().read(displaySettingsProvider).setHeroCarouselAlgorithm(algorithm));
        Json items = Json::array();
        // Of the ids 0 to 13, those with i % 5 == 4 get no backdrop. That drops 4 and 9 and leaves
        // 12 items, more than the 10 shown, so both the filter and the limit have work to do.
        for (int i = 0; i < 14; ++i) {
            const QString id = QString::number(i);
            items.push_back(
                F::serverItem(id, "e", "p", i % 5 == 4 ? QString() : QStringLiteral("b")));
        }
        // The fake server sends all 14 whatever Limit was asked for, so the cut to 10 must come
        // from the row itself.
        f().server.on("GET", kItemsRoute)
            .reply(200, Json{{"Items", items}, {"TotalRecordCount", 14}});
        f().base.random.setValue(0.0);  // every swap takes the first item

        HeroItemsNotifier& hero = scope().read(heroItemsProvider);
        QVERIFY(F::waitUntil([&] { return !hero.buildInFlight() && !hero.isLoading(); }));
        const Items heroItems = *hero.currentList();
        const QStringList shown = idsOf(heroItems);
        QCOMPARE(shown.size(), 10);
        for (const domain::MediaItem& item : heroItems)
            QVERIFY(item.backdropImageTag.has_value());
        const QStringList withBackdrop{"0", "1", "2",  "3",  "5",  "6",
                                       "7", "8", "10", "11", "12", "13"};
        if (algorithm == QLatin1String("latest")) {
            // "latest" keeps the server's order: 0 to 3, 5 to 8, then 10 and 11. Items 12 and 13
            // fall to the limit.
            QCOMPARE(shown, withBackdrop.mid(0, 10));
        } else {
            // The fixed random value makes the shuffle repeatable, so a difference from the
            // unshuffled first ten can be relied on. The exact order is left open.
            QVERIFY(shown != withBackdrop.mid(0, 10));
            for (const QString& id : shown)
                QVERIFY(withBackdrop.contains(id));
        }
        const auto request = f().server.lastRequest(f().userPath("/Items"));
        QCOMPARE(request->queryValue("Limit"), limit);
        QCOMPARE(request->queryValue("SortBy"), sortBy);
        QCOMPARE(request->queryValue("SortOrder"), sortOrder);
        QCOMPARE(request->queryValue("IncludeItemTypes"), QString("Movie,Series"));
        // The algorithm is part of the cache key, so each one has its own entry. The write may
        // still be under way, hence the second try with a wait.
        QVERIFY(f().entry(QStringLiteral("hero_items_") + algorithm).has_value() ||
                F::waitUntil([&] { return f().entry("hero_items_" + algorithm).has_value(); }));
    }

    // A write of the hero or continue-watching entry nobody waits for fails
    // as a warning line; the new list is shown all the same.
    void aFailedUnawaitedWriteIsAWarning_data() {
        QTest::addColumn<QString>("rowName");
        QTest::addColumn<QString>("line");
        QTest::newRow("hero") << "hero"
                              << "[warning] [UI] heroItems缓存写入失败";
        QTest::newRow("continue watching") << "resume"
                                           << "[warning] [UI] resumeItems缓存写入失败";
    }
    void aFailedUnawaitedWriteIsAWarning() {
        QFETCH(QString, rowName);
        QFETCH(QString, line);
        const ShapeARow row = shapeA(rowName);
        // The triggers must be in place before the row is first read, because the build writes as
        // soon as it has a reply.
        refuseApiCacheWrites();
        f().server.on("GET", row.route).reply(200, row.reply({"a"}));
        LogCapture log;
        QVERIFY(settled(row));
        QCOMPARE(row.shown(scope()), QStringList{"a"});
        QVERIFY(!row.failed(scope()));
        // The row can settle before its write has failed, so the line is waited for and then
        // counted.
        QVERIFY(F::waitUntil([&] { return !log.linesContaining(line).isEmpty(); }));
        QCOMPARE(log.linesContaining(line).size(), 1);
        QVERIFY(!f().entry(row.base));
    }

    // The rows' own lines, each with its level on the "UI" logger, over the
    // cases that produce them.
    void theRowsLogWhatHappened_data() {
        // Each data row sets up one situation and lists the lines it must leave. They are matched
        // as parts of a line, so text that varies, such as the time after "elapsed=", is simply
        // left off. The blank in "[info ]" belongs to the line.
        QTest::addColumn<QString>("rowName");
        QTest::addColumn<QString>("stored");  // "list", "unreadable" or "" for none
        QTest::addColumn<QString>("server");  // "answers", "fails" or "slow"
        QTest::addColumn<bool>("refreshDuringTheBuild");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("libraries: a stored list")
            << "libraries"
            << "list"
            << "answers" << false
            << QStringList{"[info ] [UI] libraries缓存命中: serverId=srv-a, count=2"};
        QTest::newRow("libraries: nothing stored")
            << "libraries"
            << ""
            << "answers" << false
            << QStringList{"[warning] [UI] libraries缓存未命中: serverId=srv-a"};
        // Two lines are expected: the failed read is reported, and then the row goes on as if
        // nothing had been stored.
        QTest::newRow("libraries: an unreadable entry")
            << "libraries"
            << "unreadable"
            << "answers" << false
            << QStringList{"[warning] [UI] libraries完整缓存读取失败: ",
                           "[warning] [UI] libraries缓存未命中: serverId=srv-a"};
        QTest::newRow("libraries: a failure without data")
            << "libraries"
            << ""
            << "fails" << false
            << QStringList{"[warning] [UI] [home][libraries] API 失败且无缓存可保留 elapsed="};
        QTest::newRow("hero: a stored list")
            << "hero"
            << "list"
            << "answers" << false << QStringList{"[info ] [UI] 缓存命中: heroItems"};
        QTest::newRow("hero: an unreadable entry")
            << "hero"
            << "unreadable"
            << "answers" << false << QStringList{"[warning] [UI] heroItems缓存损坏"};
        QTest::newRow("hero: a failure without data")
            << "hero"
            << ""
            << "fails" << false
            << QStringList{"[error] [UI] [home][hero] 加载失败且无缓存可保留 elapsed="};
        // "slow" holds the reply back, which keeps the build open while the refresh is called.
        QTest::newRow("hero: a refresh during the build")
            << "hero"
            << ""
            << "slow" << true
            << QStringList{"[info ] [UI] heroItems: build API 尚未完成，跳过本次 refresh"};
        QTest::newRow("continue watching: a stored list")
            << "resume"
            << "list"
            << "answers" << false << QStringList{"[info ] [UI] 缓存命中: resumeItems"};
        QTest::newRow("continue watching: an unreadable entry")
            << "resume"
            << "unreadable"
            << "answers" << false << QStringList{"[warning] [UI] resumeItems缓存损坏"};
        QTest::newRow("continue watching: a failure without data")
            << "resume"
            << ""
            << "fails" << false
            << QStringList{"[warning] [UI] [home][resume] 加载失败且无缓存可保留 elapsed="};
        QTest::newRow("continue watching: a refresh during the build")
            << "resume"
            << ""
            << "slow" << true
            << QStringList{"[info ] [UI] resumeItems: build API 尚未完成，跳过本次 refresh"};
    }
    void theRowsLogWhatHappened() {
        QFETCH(QString, rowName);
        QFETCH(QString, stored);
        QFETCH(QString, server);
        QFETCH(bool, refreshDuringTheBuild);
        QFETCH(QStringList, lines);
        const ShapeARow row = shapeA(rowName);
        if (stored == QLatin1String("list"))
            f().storeText(row.base, row.stored({"a", "b"}));
        else if (stored == QLatin1String("unreadable"))
            f().storeText(row.base, QStringLiteral("[{\"Id\":"));
        // Made in each case, although only "slow" attaches it to a reply. The release further down
        // can then be called without a condition.
        auto hold = std::make_shared<ReplyHold>();
        if (server == QLatin1String("fails"))
            f().server.on("GET", row.route).reply(FakeReply::empty(500));
        else if (server == QLatin1String("slow"))
            f().server.on("GET", row.route)
                .reply(FakeReply::json(200, row.reply({"a"})).heldBy(hold));
        else
            f().server.on("GET", row.route).reply(200, row.reply({"a", "b"}));
        LogCapture log;
        row.notifier(scope());
        if (refreshDuringTheBuild) {
            // A check of the set-up: if the build were already over, the refresh would be a real
            // one and the expected line would not appear.
            QVERIFY(row.busy(scope()));
            resultOf(row.refresh(scope()));
        }
        hold->release();
        QVERIFY(settled(row));
        // Each line must appear exactly once, neither missing nor repeated. On a failure the whole
        // captured log is printed beside the expected line.
        for (const QString& line : lines)
            QVERIFY2(log.linesContaining(line).size() == 1,
                     qPrintable(line + QStringLiteral("\n") + log.lines().join(u'\n')));
        // Holds for all cases: the build asks once, whether it had an entry or not, and a refresh
        // during the build adds no request.
        QCOMPARE(requests(row), 1);
    }

    // A library whose row in the libraries table cannot be written is named
    // in a warning; the list is shown and its entry stored all the same.
    void aFailedLibraryTableWriteIsAWarning() {
        resultOf(f().database->customStatement(QStringLiteral("SELECT 1")));  // the file made
        {
            // The block closes this connection before the row starts writing to the same file.
            SQLite::Database db(f().database->filePath().toStdString(), SQLite::OPEN_READWRITE);
            for (const char* when : {"INSERT", "UPDATE"}) {
                // The condition limits the refusal to library b, so the writes of a and c show
                // whether one failure stops the others.
                db.exec(std::string("CREATE TRIGGER refuse_lib_") + when + " BEFORE " + when +
                        " ON libraries WHEN NEW.id = 'b' BEGIN SELECT RAISE(ABORT, 'disk full'); "
                        "END");
            }
        }
        f().server.on("GET", kViewsRoute).reply(200, viewsReply({"a", "b", "c"}));
        LogCapture log;
        LibrariesNotifier& libraries = scope().read(librariesProvider);
        QVERIFY(F::waitUntil([&] { return !libraries.buildInFlight(); }));
        QCOMPARE(idsOf(*libraries.currentList()), (QStringList{"a", "b", "c"}));
        const QStringList warned = log.linesContaining("[warning] [UI] 媒体库缓存写入失败: ");
        QCOMPARE(warned.size(), 1);
        // The warning has to name the library by its id and pass on the text raised by the
        // trigger, here "b - " and "disk full".
        QVERIFY2(warned.first().contains("媒体库缓存写入失败: b - "), qPrintable(warned.first()));
        QVERIFY2(warned.first().contains("disk full"), qPrintable(warned.first()));
        SQLite::Database db(f().database->filePath().toStdString(), SQLite::OPEN_READONLY);
        SQLite::Statement query(db, "SELECT id FROM libraries ORDER BY id");
        QStringList rows;
        while (query.executeStep())
            rows << QString::fromStdString(query.getColumn(0).getString());
        // Library c comes after b in the reply and is still written, so a failed row does not end
        // the loop over the list.
        QCOMPARE(rows, (QStringList{"a", "c"}));
        // The cache entry keeps all three: it is written apart from the table and does not depend
        // on its rows.
        QCOMPARE(shapeA("libraries").storedIds(f()), (QStringList{"a", "b", "c"}));
    }

    // User A's continue-watching row is cached; user B signs in on the same
    // server and the server has nothing for B: B sees an empty row and A's
    // entry stays as it was.
    void anotherUserNeverSeesTheFirstUsersList() {
        // Taken before the second sign-in. Afterwards entry() looks under user-2, and the first
        // user's entry can be reached just by naming its owner.
        const RowOwner alice = f().owner();
        f().storeText("resume_items_limit=12", itemsText({"a1", "a2"}));
        const auto aliceEntry = f().entry("resume_items_limit=12");
        f().server.on("GET", kResumeRoute).reply(200, itemsReply({"a1", "a2"}));
        ResumeItemsNotifier& resume = scope().read(resumeItemsProvider);
        QVERIFY(F::waitUntil([&] { return !resume.buildInFlight() && !resume.isLoading(); }));
        QCOMPARE(idsOf(resume.items()->items()), (QStringList{"a1", "a2"}));

        f().signIn(QStringLiteral("user-2"), QStringLiteral("token-2"));
        // An empty reply normally leaves a shown list in place. That must not hold across users:
        // the list on show belongs to someone else and has to go.
        f().server.on("GET", kResumeRoute).reply(200, itemsReply({}));
        ScopeRefreshActions actions(scope());
        resultOf(actions.refreshHomeData());

        QCOMPARE(resume.items()->count(), 0);
        // The result is an empty list, not a missing one: the row has loaded for the new user and
        // found nothing.
        QCOMPARE(resume.currentList(), Items());
        QCOMPARE(f().server.lastRequest("/emby/Users/user-2/Items/Resume").has_value(), true);
        // The whole entry is compared with the copy taken earlier, so a change of its text or its
        // expiry would both show.
        QCOMPARE(f().entryFor("resume_items_limit=12", alice), aliceEntry);
    }

    // The sign-in's home refresh: the three refreshes together, then every
    // latest row, next up, the resumable rows and the favourites rebuilt and
    // the library pages told to reload.
    void theSignInRefreshInvalidatesTheLists() {
        const ShapeARow rows[] = {shapeA("libraries"), shapeA("hero"), shapeA("resume")};
        // The rows must be done first, because a refresh during a build is skipped and the request
        // counts below would then stay at 1.
        for (const ShapeARow& row : rows)
            QVERIFY(settled(row));
        QList<FutureSlot<Items>*> slots;
        for (const FutureProvider<Items>* p : {&nextUpProvider, &resumeMoviesProvider,
                                               &resumeEpisodesProvider, &resumeAudioProvider})
            slots << &scope().read(*p);
        slots << &scope().read(latestItemsProvider, std::nullopt);
        // The lease is kept until the end of the test, since the list of slots holds a plain
        // pointer to what it gives access to.
        auto favourites = scope().lease(favoriteSeriesProvider, {});
        slots << &favourites.get();
        for (FutureSlot<Items>* slot : slots)
            QVERIFY(F::waitUntil([&] { return !slot->isLoading(); }));
        // Taken after all slots have loaded, so that a rebuild still running from the start cannot
        // be mistaken for one caused by the refresh.
        QList<quint64> generations;
        for (FutureSlot<Items>* slot : slots)
            generations << slot->generation();

        ScopeRefreshActions actions(scope());
        resultOf(actions.refreshHomeData());

        // One request from the first build and one from the refresh.
        for (const ShapeARow& row : rows)
            QCOMPARE(requests(row), 2);
        // Exactly one more generation: each slot is rebuilt, and none of them twice.
        for (qsizetype i = 0; i < slots.size(); ++i)
            QCOMPARE(slots[i]->generation(), generations[i] + 1);
        QCOMPARE(scope().read(libraryCacheInvalidationProvider).value(), 1);
    }

    // One builder gives every row its entry and its flag, both per user and server.
    void rowKeysCarryTheUserAndTheServer_data() {
        // The cache key is the base, "#" and the user; the flag key puts the server and ":" in
        // front. So "next_up" for user-2 on srv-a gives "next_up#user-2" and
        // "srv-a:next_up#user-2".
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("server");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("cacheKey");
        QTest::addColumn<QString>("flagKey");
        QTest::newRow("continue watching") << "resume_items_limit=12"
                                           << "srv-a"
                                           << "user-1"
                                           << "resume_items_limit=12#user-1"
                                           << "srv-a:resume_items_limit=12#user-1";
        QTest::newRow("another user") << "next_up"
                                      << "srv-a"
                                      << "user-2"
                                      << "next_up#user-2"
                                      << "srv-a:next_up#user-2";
        QTest::newRow("no active server") << "latest_items_all"
                                          << "default"
                                          << "user-1"
                                          << "latest_items_all#user-1"
                                          << "default:latest_items_all#user-1";
    }
    void rowKeysCarryTheUserAndTheServer() {
        QFETCH(QString, base);
        QFETCH(QString, server);
        QFETCH(QString, user);
        QFETCH(QString, cacheKey);
        QFETCH(QString, flagKey);
        // The owner is passed in rather than taken from a sign-in, so the keys can be checked
        // without reading a provider.
        const RowKey key = rowKey(base, RowOwner{server, user});
        QCOMPARE(key.cacheKey, cacheKey);
        QCOMPARE(key.flagKey, flagKey);
    }

    // A self-refreshing row that loads for another user shows nothing of the first one's list.
    void aRowLoadingForAnotherUserShowsNothing() {
        f().storeText("next_up", itemsText({"a1"}));
        FutureItemsRow& row = scope().read(nextUpRowProvider);
        QVERIFY(F::waitUntil([&] { return row.items()->count() == 1; }));
        f().signIn(QStringLiteral("user-2"), QStringLiteral("token-2"));
        // Held so that the moment between the new user's request and its reply can be observed;
        // the row must already be empty then.
        auto hold = std::make_shared<ReplyHold>();
        f().server.on("GET", kNextUpRoute)
            .reply(FakeReply::json(200, itemsReply({"b1", "b2"})).heldBy(hold));
        row.invalidate();
        QVERIFY(row.isLoading());
        // Normally a rebuilding row may keep its old items on show. Here they belong to another
        // user, so the count has to drop before the new reply is in.
        QCOMPARE(row.items()->count(), 0);
        hold->release();
        QVERIFY(F::waitUntil([&] { return row.items()->count() == 2; }));
        QCOMPARE(row.items()->items().first().id, QStringLiteral("b1"));
    }

    // What the server events start.
    void theServerEventActions() {
        ScopeRefreshActions actions(scope());
        QSignalSpy removed(&scope().read(itemRemovedProvider), &ItemRemovedNotifier::removed);
        actions.emitItemRemoved(QStringLiteral("x"));
        // The same id twice gives two signals: repeated events are passed on, not merged.
        actions.emitItemRemoved(QStringLiteral("x"));
        QCOMPARE(removed.count(), 2);

        actions.invalidateLibraryPages();
        QCOMPARE(scope().read(libraryCacheInvalidationProvider).value(), 1);

        FutureSlot<Items>& nextUp = scope().read(nextUpProvider);
        LatestItemsSlot& latest = scope().read(latestItemsProvider, std::nullopt);
        auto movies = scope().lease(favoriteMoviesProvider, {});
        // All three must have finished generation 1, so that the invalidation below moves each to
        // exactly 2.
        QVERIFY(F::waitUntil(
            [&] { return !nextUp.isLoading() && !latest.isLoading() && !movies->isLoading(); }));
        actions.invalidateItemLists();
        QCOMPARE(nextUp.generation(), quint64(2));
        QCOMPARE(latest.generation(), quint64(2));
        QCOMPARE(movies->generation(), quint64(2));

        LibrariesNotifier& libraries = scope().read(librariesProvider);
        // Needed because a refresh during the build is skipped, and the second request would then
        // never come.
        QVERIFY(F::waitUntil([&] { return !libraries.buildInFlight(); }));
        actions.refreshLibraries();
        // refreshLibraries() gives no task to wait for, so its effect is seen through the second
        // request at the server.
        QVERIFY(F::waitUntil([&] { return f().requestsTo(f().userPath("/Views")) == 2; }));
    }

    // After a sign-in the hide-played choice comes from the server while the
    // settings file has none.
    void theSignInLoadsHidePlayedFromTheServer() {
        // The choice sits inside Configuration in the user's own record, so this route is the one
        // without a further path after the user id.
        f().server.on("GET", "/emby/Users/{userId}")
            .reply(200, Json{{"Id", "user-1"}, {"Configuration", {{"HidePlayedInLatest", true}}}});
        DisplaySettingsNotifier& display = scope().read(displaySettingsProvider);
        ScopeRefreshActions actions(scope());
        resultOf(actions.loadHidePlayedInLatest());
        QCOMPARE(display.valueOrDefault().hidePlayedInLatest, true);
    }

    // --- shape B ---------------------------------------------------------------------------------

    // With an entry the value is the entry, before any request; a different
    // reply is stored and rebuilds the row exactly once, without asking again.
    void aChangedBackgroundReplyRebuildsOnce_data() { addShapeBRows(); }
    // The order under test: the entry is published with no request yet made, the reply {a, b} is
    // stored, and the slot is built a second time from that new entry.
    void aChangedBackgroundReplyRebuildsOnce() {
        QFETCH(QString, rowName);
        const ShapeBRow row = shapeB(rowName);
        f().storeText(row.base, itemsText({"a"}));
        f().server.on("GET", row.route).reply(200, itemsReply({"a", "b"}));
        // Attached before the slot is first read, so that no end of a background refresh goes
        // uncounted.
        QSignalSpy refreshes(&flags(), &HomeRowFlags::refreshEnded);
        FutureSlot<Items>& slot = scope().read(*row.provider);
        std::optional<int> requestsAtPublication;
        // A cache read that is done before its result is awaited publishes at once.
        if (slot.state().hasData())
            requestsAtPublication = f().requestsTo(row.path);
        connect(&slot, &NotifierBase::stateChanged, this, [&] {
            if (slot.state().hasData() && !requestsAtPublication)
                requestsAtPublication = f().requestsTo(row.path);
        });
        QVERIFY(F::waitUntil([&] { return refreshes.count() == 1 && !slot.isLoading(); }));
        QCOMPARE(requestsAtPublication, 0);
        QCOMPARE(idsOf(*slot.state().value), (QStringList{"a", "b"}));
        // Generation 1 showed the stored list and generation 2 the new one.
        QCOMPARE(slot.generation(), quint64(2));
        // Still one request after two builds. If the rebuild asked again, each change could start
        // another round.
        QCOMPARE(f().requestsTo(row.path), 1);
        QCOMPARE(refreshes.count(), 1);
        if (!row.itemType.isEmpty()) {
            const auto request = f().server.lastRequest(row.path);
            QCOMPARE(request->queryValue("IncludeItemTypes"), row.itemType);
            QCOMPARE(request->queryValue("Limit"), QString("12"));
        }
    }

    // A background refresh that a newer build overtook neither stores nor
    // shows its older reply, however late it comes.
    void anOverTakenBackgroundReplyNeverWins_data() { addShapeBRows(); }
    // Two background refreshes run at once: the one of the first build is held with "old", while
    // the one of the second build gets "new" and finishes first.
    void anOverTakenBackgroundReplyNeverWins() {
        QFETCH(QString, rowName);
        const ShapeBRow row = shapeB(rowName);
        f().storeText(row.base, itemsText({"a"}));
        auto hold = std::make_shared<ReplyHold>();
        f().server.on("GET", row.route)
            .sequence({FakeReply::json(200, itemsReply({"old"})).heldBy(hold),
                       FakeReply::json(200, itemsReply({"new"}))});
        QSignalSpy refreshes(&flags(), &HomeRowFlags::refreshEnded);
        FutureSlot<Items>& slot = scope().read(*row.provider);
        // The first request has to be at the server before the invalidation, or the replies in the
        // sequence would go to the wrong builds.
        QVERIFY(F::waitUntil([&] { return f().requestsTo(row.path) == 1; }));
        scope().invalidate(*row.provider);
        QVERIFY(F::waitUntil([&] { return refreshes.count() == 1 && !slot.isLoading(); }));
        QCOMPARE(idsOf(*slot.state().value), QStringList{"new"});
        // The older reply comes back last.
        hold->release();
        // The end of a refresh is announced for a dropped reply as well, which gives the test a
        // point at which the old reply has surely been handled.
        QVERIFY(F::waitUntil([&] { return refreshes.count() == 2 && !slot.isLoading(); }));

        QCOMPARE(idsOf(*slot.state().value), QStringList{"new"});
        // The entry matters as much as the value on show: a stored "old" would come back with the
        // next build.
        QCOMPARE(idsOf(f().storedItems(row.base)), QStringList{"new"});
    }

    void anEqualBackgroundReplyChangesNothing_data() { addShapeBRows(); }
    // The mirror of the test of a changed reply. The end of the refresh is announced, but its
    // second argument is false, the slot stays in generation 1 and the entry keeps its expiry.
    void anEqualBackgroundReplyChangesNothing() {
        QFETCH(QString, rowName);
        const ShapeBRow row = shapeB(rowName);
        f().storeText(row.base, itemsText({"a"}));
        const ZirvDateTime expiry = f().entry(row.base)->expiresAt;
        f().laterOn();
        f().server.on("GET", row.route).reply(200, itemsReply({"a"}));
        QSignalSpy refreshes(&flags(), &HomeRowFlags::refreshEnded);
        FutureSlot<Items>& slot = scope().read(*row.provider);
        QVERIFY(F::waitUntil([&] { return refreshes.count() == 1; }));
        QCOMPARE(refreshes.first().at(1).toBool(), false);
        QCOMPARE(slot.generation(), quint64(1));
        QCOMPARE(f().entry(row.base)->expiresAt, expiry);
    }

    // An empty reply is a change for these rows: stored, and rebuilt once.
    void anEmptyBackgroundReplyIsStored() {
        // No reply is registered here, so next up gets the empty list from quietRoutes(). The
        // notifiers would keep "a" in this case; this row gives it up.
        const ShapeBRow row = shapeB("next up");
        f().storeText(row.base, itemsText({"a"}));
        QSignalSpy refreshes(&flags(), &HomeRowFlags::refreshEnded);
        FutureSlot<Items>& slot = scope().read(*row.provider);
        QVERIFY(F::waitUntil([&] { return refreshes.count() == 1 && !slot.isLoading(); }));
        QVERIFY(slot.state().value->isEmpty());
        QCOMPARE(slot.generation(), quint64(2));
        QCOMPARE(f().storedItems(row.base), Items());
        QCOMPARE(f().requestsTo(row.path), 1);
    }

    // Failures: a background one is silent; a miss that fails is the row's
    // error without a post; an unreadable entry whose request fails is posted.
    void failuresOfTheSelfRefreshingRows() {
        // The server fails throughout and just the cache entry changes: none, then a readable one,
        // then text that is not JSON. The one spy runs through all three cases, so its count adds
        // up.
        f().server.on("GET", kNextUpRoute).reply(FakeReply::empty(500));
        QSignalSpy posted(&errors(), &NetworkErrorNotifier::posted);

        FutureSlot<Items>& nextUp = scope().read(nextUpProvider);
        QVERIFY(F::waitUntil([&] { return nextUp.hasError(); }));
        QCOMPARE(posted.count(), 0);

        f().storeText("next_up", itemsText({"a"}));
        QSignalSpy refreshes(&flags(), &HomeRowFlags::refreshEnded);
        nextUp.invalidate();
        // A failed background refresh is announced too. Waiting for it makes sure that the failure
        // has happened before the silence is checked.
        QVERIFY(F::waitUntil([&] { return refreshes.count() == 1; }));
        QCOMPARE(idsOf(*nextUp.state().value), QStringList{"a"});
        QCOMPARE(posted.count(), 0);

        f().storeText("next_up", "not json");
        nextUp.invalidate();
        QVERIFY(F::waitUntil([&] { return nextUp.hasError(); }));
        // The two earlier cases added nothing, so this one post belongs to the unreadable entry.
        QCOMPARE(posted.count(), 1);
    }

    // An entry that is not JSON is logged and fetched as a miss.
    void anUnreadableEntryIsLoggedAndFetched_data() { addShapeBRows(); }
    void anUnreadableEntryIsLoggedAndFetched() {
        QFETCH(QString, rowName);
        const ShapeBRow row = shapeB(rowName);
        // Cut off after the brace, so it cannot be parsed; the row must then wait for the server's
        // list instead of publishing the entry.
        f().storeText(row.base, "{broken");
        f().server.on("GET", row.route).reply(200, itemsReply({"x"}));
        LogCapture log;
        FutureSlot<Items>& slot = scope().read(*row.provider);
        QVERIFY(F::waitUntil([&] { return !slot.isLoading(); }));
        QCOMPARE(idsOf(*slot.state().value), QStringList{"x"});
        QCOMPARE(log.linesContaining(row.corrupt).size(), 1);
        // Read without polling: on this path the fetched list must be stored by the time the slot
        // stops loading. It also replaces the broken text, so the next build finds a readable
        // entry.
        QCOMPARE(idsOf(f().storedItems(row.base)), QStringList{"x"});
    }
};

// The generated .moc file has to be included after the class, because a class with Q_OBJECT
// declared in a .cpp file is not covered by a header's moc output.
ZIRV_TEST_MAIN(TestHomeRows, zirv_test::Setup::PathsAndLogger)
#include "tst_home_rows.moc"

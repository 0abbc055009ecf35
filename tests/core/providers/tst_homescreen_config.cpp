/*
 * Drives the home screen layout notifier against a fake HTTP server and the fixture's settings
 * store, and checks the state it shows, the requests it sends, the settings record and the log
 * lines. init() gives each test a fresh fixture whose GET handlers answer from two Json members
 * and whose POST handlers store the body there, so a test sets the server's side by assigning
 * those members. Whatever the first load is to see must be set before the first config() call,
 * because that call starts the load; loaded() then waits until the server's layout has been
 * compared. Failures come from a countdown of refused posts or from a new reply put on a route.
 */
#include <QDir>
#include <QSignalSpy>
#include <QTest>
#include <optional>

#include "core/api/api_exception.h"
#include "core/api/emby_api.h"
#include "core/api/localize_error.h"
#include "core/foundation/ordered_json.h"
#include "core/providers/app_refresh_providers.h"
#include "core/providers/home_row_notifiers.h"
#include "core/providers/home_rows_fixture.h"
#include "core/providers/homescreen_config_notifier.h"
#include "core/providers/locale_notifier.h"
#include "core/utils/app_localizations.h"
#include "core/utils/zirv_config.h"
#include "support/log_capture.h"
#include "support/settle_void.h"
#include "support/test_main.h"

namespace {

using Json = HomeRowsFixture::Json;
using F = HomeRowsFixture;

// The names with braces are patterns for registering handlers, whichever user asks.
// kPreferencesPath is the concrete path for looking up recorded requests, so a lookup with it
// covers user-1 alone.
const QString kPreferencesRoute = QStringLiteral("/emby/DisplayPreferences/{id}");
const QString kUserRoute = QStringLiteral("/emby/Users/{userId}");
const QString kConfigurationRoute = QStringLiteral("/emby/Users/{userId}/Configuration");
const QString kPreferencesPath = QStringLiteral("/emby/DisplayPreferences/user-1");
// Made of the server id and the user id, here the pair a test starts with. A test that stores a
// record under this key before the first config() call plays the part of an earlier run.
const QString kCacheKey = QStringLiteral("homescreen_config_srv-a_user-1");

// Json values compared, with both texts on a mismatch.
#define COMPARE_JSON(actual, expected)                                                          \
    do {                                                                                        \
        const Json a_ = (actual);                                                               \
        const Json e_ = (expected);                                                             \
        QVERIFY2(a_ == e_, qPrintable(QString::fromStdString(a_.dump() + " != " + e_.dump()))); \
    } while (false)

// Follows the code under test, so a changed default passes wherever this is the expected value.
// The literal lists, as in aFirstStartWritesTheDefaultLayout, are what pin the names and their
// order.
QStringList defaults() {
    return HomescreenConfigState::defaultSections();
}

}  // namespace

// A server whose preferences and configuration keep what is posted to them,
// as a real one does, so that each write reads what the one before it left.
class TestHomescreenConfig : public QObject {
    Q_OBJECT

    std::optional<HomeRowsFixture> _f;
    // One copy for all users and server ids, since the handlers do not look at who asks. A test
    // that changes the owner has to assign it anew if the next owner is to have a different
    // layout.
    Json _preferences;
    Json _configuration;
    // How many of the coming preference posts get a 500. It counts down, so with 1 the first post
    // fails and the second is stored.
    int _failPreferencePosts = 0;
    // Builds finished since loaded() made its connection. A value of 2 stands for the rebuild
    // after a change of owner.
    int _builds = 0;

    HomeRowsFixture& f() { return *_f; }
    ZirvConfig& settings() { return f().base.settings.config(); }
    // Goes through the scope at each call, so after endScope() it reaches the notifier of the next
    // start and not the old one.
    HomescreenConfigNotifier& config() { return f().scope().read(homescreenConfigProvider); }
    // Waits for the first build to have compared the server's layout.
    bool loaded() {
        // The build is already started when the connection is made, so its buildFinished must
        // still be to come. Letting the event loop run between the first config() and loaded()
        // could lose the signal, and the wait would then find no build.
        HomescreenConfigNotifier& c = config();
        // Connecting again after a counted build would count each later one twice. For the same
        // reason a notifier made after endScope() is not connected: _builds is still 1 and
        // loaded() no longer waits for anything.
        if (_builds == 0)
            connect(&c, &HomescreenConfigNotifier::buildFinished, this, [this] { ++_builds; });
        return F::waitUntil([&] { return _builds >= 1; });
    }
    // Bodies of the writes for user-1, in the order the server recorded them. The method is
    // checked because the reads go to the same path.
    QList<Json> preferencePosts() const {
        QList<Json> posts;
        for (const RecordedRequest& r : _f->server.requestsTo(kPreferencesPath))
            if (r.method == "POST")
                posts << r.jsonBody();
        return posts;
    }
    int configurationPosts() const {
        return int(_f->server.requestsTo("/emby/Users/user-1/Configuration").size());
    }

    // The handlers look at the members when a request comes, not when they are registered, so a
    // test may assign _preferences or _configuration after init() and the next read sees it.
    void serveState() {
        f().server.on("GET", kPreferencesRoute).handle([this](const RecordedRequest&) {
            return FakeReply::json(200, _preferences);
        });
        f().server.on("POST", kPreferencesRoute).handle([this](const RecordedRequest& r) {
            // Decided before the body is stored, so a refused post leaves _preferences as it was.
            if (_failPreferencePosts > 0) {
                --_failPreferencePosts;
                return FakeReply::empty(500);
            }
            // The body replaces everything. A client that posted just the key it changed would
            // lose the others here, which the tests would then see.
            _preferences = r.jsonBody();
            return FakeReply::empty(204);
        });
        f().server.on("GET", kUserRoute).handle([this](const RecordedRequest&) {
            // A read gives the configuration nested inside the user object, while a write posts it
            // bare to a route of its own.
            return FakeReply::json(
                200, Json{{"Id", "user-1"}, {"Name", "alice"}, {"Configuration", _configuration}});
        });
        f().server.on("POST", kConfigurationRoute).handle([this](const RecordedRequest& r) {
            _configuration = r.jsonBody();
            return FakeReply::empty(204);
        });
    }

private Q_SLOTS:
    // Runs before each test and each data row. "SortBy" and "SubtitleMode" have no part in the
    // layout; they are there to show that a write hands back what it does not own. "CustomPrefs"
    // and "OrderedViews" are left out, so a test that adds nothing gets the default layout.
    void init() {
        _f.emplace();
        _preferences = Json{{"Id", "user-1"}, {"SortBy", "SortName"}, {"Client", "emby"}};
        _configuration = Json{{"SubtitleMode", "Smart"}};
        _failPreferencePosts = 0;
        _builds = 0;
        serveState();
    }
    void cleanup() { _f.reset(); }

    // First start, no cached copy, no "CustomPrefs": the default layout,
    // written to the settings file.
    void aFirstStartWritesTheDefaultLayout() {
        QVERIFY(loaded());
        QCOMPARE(config().valueOrDefault(), HomescreenConfigState{});
        // Spelled out, unlike the line before, which compares two values that would both follow a
        // changed default.
        QCOMPARE(config().valueOrDefault().sections,
                 (QStringList{"smalllibrarytiles", "resume", "resumeaudio", "livetv", "none",
                              "latestmedia", "none"}));
        QVERIFY(settings().getString(kCacheKey).has_value());
        // Parsed before comparing, so the spacing of the stored text does not matter.
        COMPARE_JSON(
            Json::parse(settings().getString(kCacheKey)->toStdString()),
            Json::parse(R"({"sections":["smalllibrarytiles","resume","resumeaudio","livetv",)"
                        R"("none","latestmedia","none"],"orderedViews":[],)"
                        R"("latestItemsExcludes":[],"myMediaExcludes":[]})"));
    }

    // Signed out: the default layout, nothing read from the server or written.
    void signedOutGivesTheDefaultAndWritesNothing() {
        f().signOut();
        // Made after signOut(), so that a settings change from the sign-out itself would not be
        // counted.
        QSignalSpy written(&settings(), &ZirvConfig::changed);
        HomescreenConfigNotifier& c = config();  // decided at once: there is nothing to ask
        QVERIFY(c.hasValue());
        QCOMPARE(c.valueOrDefault(), HomescreenConfigState{});
        QCOMPARE(written.count(), 0);
        QCOMPARE(f().server.requestCount(), 0);
    }

    // A cached copy equal to the server's is shown at once and nothing is written.
    void anEqualCachedCopyIsShownAndKept() {
        // Has to equal what the server's data decodes to. Slot 1 is "nextup" on both sides, the
        // six other slots are absent on the server and so take their defaults, and the order of
        // the views is the same. One difference would count as a change and be written.
        HomescreenConfigState cached;
        cached.sections[1] = QStringLiteral("nextup");
        cached.orderedViews = {"lib-2", "lib-1"};
        settings().setString(kCacheKey,
                             QString::fromStdString(HomescreenConfigNotifier::encode(cached)));
        _preferences["CustomPrefs"] = Json{{"homesection1", "nextup"}};
        _configuration["OrderedViews"] = Json::array({"lib-2", "lib-1"});
        // Made after the record is stored; otherwise the test's own setString() would be counted.
        QSignalSpy written(&settings(), &ZirvConfig::changed);

        HomescreenConfigNotifier& c = config();
        // The event loop has not run since the load began, so this value can only come from the
        // record. The second comparison, after loaded(), shows that the server's answer left it
        // alone.
        QVERIFY(c.hasValue());
        QCOMPARE(c.valueOrDefault(), cached);
        QVERIFY(loaded());
        QCOMPARE(c.valueOrDefault(), cached);
        QCOMPARE(written.count(), 0);
    }

    // A cached record whose sections have 6 entries counts as absent.
    void aCachedCopyOfSixSectionsIsIgnored() {
        // Valid JSON with string entries, so the count of six is what rules it out. With no usable
        // record there is no value until the server has answered, and as "CustomPrefs" is absent
        // the answer is the default.
        settings().setString(kCacheKey,
                             QStringLiteral(R"({"sections":["a","b","c","d","e","f"]})"));
        HomescreenConfigNotifier& c = config();
        QVERIFY(!c.hasValue());
        QVERIFY(loaded());
        QCOMPARE(c.valueOrDefault().sections, defaults());
    }

    // Each row gives the text of "CustomPrefs" and the seven sections it must decode to; slots the
    // text does not name keep their default.
    void sectionValues_data() {
        QTest::addColumn<QString>("prefs");
        QTest::addColumn<QStringList>("sections");
        QStringList slot3Default = defaults();
        // Null counts as absent: slot 3 stays "livetv", and so the whole list is the default one.
        QTest::newRow("null slot 3") << R"({"homesection3":null})" << slot3Default;
        QTest::newRow("absent slot 3")
            << R"({"homesection0":"resume"})"
            << QStringList{"resume", "resume",      "resumeaudio", "livetv",
                           "none",   "latestmedia", "none"};
        // A number is taken as its text, so 5 in slot 4 becomes "5" where the default has "none".
        QTest::newRow("a number")
            << R"({"homesection4":5})"
            << QStringList{"smalllibrarytiles", "resume", "resumeaudio", "livetv", "5",
                           "latestmedia",       "none"};
        // Section names are not checked against a known list, so a name this client does not know
        // is kept as it came.
        QTest::newRow("an unknown word stays")
            << R"({"homesection6":"somethingnew"})"
            << QStringList{"smalllibrarytiles", "resume",      "resumeaudio", "livetv", "none",
                           "latestmedia",       "somethingnew"};
    }
    void sectionValues() {
        QFETCH(QString, prefs);
        QFETCH(QStringList, sections);
        _preferences["CustomPrefs"] = Json::parse(prefs.toStdString());
        QVERIFY(loaded());
        QCOMPARE(config().valueOrDefault().sections, sections);
    }

    // Slots outside 0 to 6 change nothing and send nothing.
    void slotsOutsideTheRangeSendNothing() {
        // The slots are 0 to 6, so 7 and -1 are the nearest values outside on either side.
        // resultOf() runs each call to its end, so a post would already be recorded when the list
        // is looked at.
        QVERIFY(loaded());
        const HomescreenConfigState before = config().valueOrDefault();
        resultOf(config().setSection(7, QStringLiteral("nextup")));
        resultOf(config().setSection(-1, QStringLiteral("nextup")));
        QCOMPARE(config().valueOrDefault(), before);
        QVERIFY(preferencePosts().isEmpty());
    }

    // setSection(2, "nextup") sends the whole preferences back with only
    // "homesection2" changed.
    void setSectionChangesOnlyItsKey() {
        // An earlier section and a foreign key, both of which must come back unchanged in the
        // post.
        _preferences["CustomPrefs"] = Json{{"homesection0", "resume"}, {"other", "x"}};
        QVERIFY(loaded());
        // Copied before the edit, because the POST handler overwrites _preferences with what was
        // sent.
        const Json before = _preferences;
        resultOf(config().setSection(2, QStringLiteral("nextup")));
        QCOMPARE(config().valueOrDefault().sections.at(2), QStringLiteral("nextup"));
        const QList<Json> posts = preferencePosts();
        QCOMPARE(posts.size(), 1);
        Json expected = before;
        expected["CustomPrefs"]["homesection2"] = "nextup";
        COMPARE_JSON(posts.first(), expected);
        // The user id goes out as a query value too, besides being part of the path.
        QCOMPARE(f().server.lastRequest(kPreferencesPath)->queryValue("UserId"), QString("user-1"));
    }

    // With the server down a customised cached layout stays and nothing is written.
    void aFailedServerReadKeepsTheCachedLayout() {
        HomescreenConfigState cached;
        // Differs from the default "smalllibrarytiles", so falling back to the default would show
        // up in the comparison below.
        cached.sections[0] = QStringLiteral("nextup");
        settings().setString(kCacheKey,
                             QString::fromStdString(HomescreenConfigNotifier::encode(cached)));
        // Takes the place of the handler from serveState(). The user route still answers, so one
        // failed read of the two is enough to keep the cached layout.
        f().server.on("GET", kPreferencesRoute).reply(FakeReply::empty(500));
        QSignalSpy written(&settings(), &ZirvConfig::changed);
        LogCapture log;
        HomescreenConfigNotifier& c = config();
        QVERIFY(loaded());
        QCOMPARE(log.linesContaining("Failed to load homescreen config from server: ").size(), 1);
        QCOMPARE(c.valueOrDefault(), cached);
        QCOMPARE(written.count(), 0);
        QCOMPARE(settings().getString(kCacheKey),
                 QString::fromStdString(HomescreenConfigNotifier::encode(cached)));
    }

    // Two quick edits reach the server one after the other, each on what the
    // one before left there.
    void twoQuickEditsReachTheServerInOrder() {
        QVERIFY(loaded());
        // startVoid() does not wait, so both edits are under way together. The two values are
        // checked before either write has been waited for: an edit shows at once and the server
        // follows.
        auto first = startVoid(config().setSection(1, QStringLiteral("nextup")));
        auto second = startVoid(config().setSection(2, QStringLiteral("latestmedia")));
        QCOMPARE(config().valueOrDefault().sections.at(1), QStringLiteral("nextup"));
        QCOMPARE(config().valueOrDefault().sections.at(2), QStringLiteral("latestmedia"));
        QVERIFY(first.wait());
        QVERIFY(second.wait());
        const QList<Json> posts = preferencePosts();
        QCOMPARE(posts.size(), 2);
        // The first post has slot 1 alone, the second has both. Had the second edit read the
        // preferences before the first post arrived, its own post would lack "homesection1" and
        // wipe out the first edit.
        COMPARE_JSON(posts.at(0)["CustomPrefs"]["homesection1"], Json("nextup"));
        QVERIFY(!posts.at(0)["CustomPrefs"].contains("homesection2"));
        COMPARE_JSON(posts.at(1)["CustomPrefs"]["homesection1"], Json("nextup"));
        COMPARE_JSON(posts.at(1)["CustomPrefs"]["homesection2"], Json("latestmedia"));
    }

    // A failed write takes its edit back, logs and asks for a toast.
    void aFailedWriteUndoesItsEdit() {
        QVERIFY(loaded());
        // Set after loading and used up by the one post that setSection() makes; the read before
        // that post still succeeds.
        _failPreferencePosts = 1;
        QSignalSpy toasts(&config(), &HomescreenConfigNotifier::errorToastRequested);
        LogCapture log;
        resultOf(config().setSection(2, QStringLiteral("nextup")));
        // Back to the default of slot 2, which was its value before the edit.
        QCOMPARE(config().valueOrDefault().sections.at(2), QStringLiteral("resumeaudio"));
        QCOMPARE(toasts.count(), 1);
        QVERIFY(!toasts.first().first().toString().isEmpty());
        QCOMPARE(log.linesContaining("Failed to sync homesection2 to server: ").size(), 1);
    }

    // Of two edits of one slot, a failure of the first leaves the second's value.
    void aLaterEditOfTheSameSlotDecides() {
        QVERIFY(loaded());
        // Slot 3 goes from "livetv" to "nextup" to "resume". The first post gets the 500 and
        // brings the countdown to 0, the second is stored. An undo that put the old value back
        // without looking would show "livetv" although the server holds "resume".
        _failPreferencePosts = 1;
        auto first = startVoid(config().setSection(3, QStringLiteral("nextup")));
        auto second = startVoid(config().setSection(3, QStringLiteral("resume")));
        QVERIFY(first.wait());
        QVERIFY(second.wait());
        QCOMPARE(config().valueOrDefault().sections.at(3), QStringLiteral("resume"));
        COMPARE_JSON(_preferences["CustomPrefs"]["homesection3"], Json("resume"));
    }

    // A confirmed reorder reloads the libraries; a failed one takes the order
    // back and reloads nothing.
    void reorderViews() {
        _configuration["OrderedViews"] = Json::array({"a", "b"});
        QVERIFY(loaded());
        // The libraries are read and their build waited out before the spy is made, so that the
        // one invalidation counted below comes from the reorder.
        LibrariesNotifier& libraries = f().scope().read(librariesProvider);
        QVERIFY(F::waitUntil([&] { return !libraries.buildInFlight(); }));
        QSignalSpy invalidated(&f().scope(), &ProviderScope::invalidated);

        resultOf(config().reorderViews({"b", "a"}));
        QCOMPARE(config().valueOrDefault().orderedViews, (QStringList{"b", "a"}));
        COMPARE_JSON(_configuration["OrderedViews"], Json::array({"b", "a"}));
        // The configuration is read, changed in one key and posted whole, so the unrelated key
        // must still be there.
        COMPARE_JSON(_configuration["SubtitleMode"], Json("Smart"));
        QCOMPARE(invalidated.count(), 1);
        QCOMPARE(invalidated.first().first().toString(), QStringLiteral("librariesProvider"));

        // Only the write fails now; reading the user still works.
        f().server.on("POST", kConfigurationRoute).reply(FakeReply::empty(500));
        LogCapture log;
        QSignalSpy toasts(&config(), &HomescreenConfigNotifier::errorToastRequested);
        resultOf(config().reorderViews({"a", "b", "c"}));
        // The undo goes back to the last confirmed order, b then a, not to the a, b of the first
        // load. The invalidation count stays at 1 from the reorder that succeeded.
        QCOMPARE(config().valueOrDefault().orderedViews, (QStringList{"b", "a"}));
        QCOMPARE(invalidated.count(), 1);
        QCOMPARE(toasts.count(), 1);
        QCOMPARE(log.linesContaining("Failed to sync OrderedViews to server: ").size(), 1);
    }

    // A sign-in of another user, or a change to another server, loads that
    // owner's layout; the first owner's record stays as it was.
    void anotherOwnerGetsTheirOwnLayout_data() {
        // Each row changes one half of the key: srv-a with user-1 becomes srv-a with user-2, or
        // srv-b with user-1.
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("key");
        QTest::newRow("another user") << "user"
                                      << "homescreen_config_srv-a_user-2";
        QTest::newRow("another server") << "server"
                                        << "homescreen_config_srv-b_user-1";
    }
    void anotherOwnerGetsTheirOwnLayout() {
        QFETCH(QString, change);
        QFETCH(QString, key);
        _preferences["CustomPrefs"] = Json{{"homesection0", "nextup"}};
        QVERIFY(loaded());
        QCOMPARE(config().valueOrDefault().sections.at(0), QStringLiteral("nextup"));
        // Kept as text, so that the last check can tell that the record was not rewritten.
        const std::optional<QString> first = settings().getString(kCacheKey);
        QVERIFY(first.has_value());

        if (change == QLatin1String("user"))
            f().signIn(QStringLiteral("user-2"), QStringLiteral("token-2"));
        else
            f().context->init(QStringLiteral("srv-b"));
        // The fake server has a single set of preferences, so the new owner's layout is put in
        // place before the refresh asks for it.
        _preferences["CustomPrefs"] = Json{{"homesection0", "resume"}};
        ScopeRefreshActions actions(f().scope());
        resultOf(actions.refreshHomeData());
        // The key has already moved to the new owner when the refresh returns. The values are
        // compared only after the second build, which brings the new owner's answer.
        QCOMPARE(config().loadedKey(), key);
        QVERIFY(F::waitUntil([&] { return _builds >= 2; }));
        QCOMPARE(config().valueOrDefault().sections.at(0), QStringLiteral("resume"));
        QVERIFY(settings().getString(key).has_value());
        QCOMPARE(settings().getString(kCacheKey), first);
    }

    // Edits of one user whose writes are still to come when another user
    // signs in are not written to the other user's preferences, and the
    // other user's layout is left as the server gave it.
    // The first edit's read is on its way when the change comes, the second
    // one's turn comes after it.
    void editsOfThePreviousUserAreNotWrittenForTheNext() {
        QVERIFY(loaded());
        // Installed after the first load, so that the delay applies to the reads made by the edits
        // and by the next user's load.
        f().server.on("GET", kPreferencesRoute).handle([this](const RecordedRequest&) {
            return FakeReply::json(200, _preferences).withDelay(200);
        });
        LogCapture log;
        QSignalSpy toasts(&config(), &HomescreenConfigNotifier::errorToastRequested);
        auto first = startVoid(config().setSection(1, QStringLiteral("nextup")));
        auto second = startVoid(config().setSection(2, QStringLiteral("latestmedia")));
        // Puts the sign-in between a read and its write: after 50 ms the first edit's read is out,
        // but its answer takes 200 ms. The second edit is still queued behind it.
        QTest::qWait(50);
        f().signIn(QStringLiteral("user-2"), QStringLiteral("token-2"));
        ScopeRefreshActions(f().scope()).forgetPreviousSession();
        // Both edits must come to an end even though their user is gone; a queue left stuck would
        // fail here.
        QVERIFY(first.wait());
        QVERIFY(second.wait());
        QVERIFY(F::waitUntil([&] { return _builds >= 2; }));

        // Goes through the requests of every path, because preferencePosts() would miss a write
        // made under user-2.
        for (const RecordedRequest& r : f().server.requests())
            QVERIFY2(r.method != "POST", r.rawTarget.constData());
        QCOMPARE(config().loadedKey(), QStringLiteral("homescreen_config_srv-a_user-2"));
        QCOMPARE(config().valueOrDefault().sections, defaults());
        // The dropped edits are logged as failed, one line each, but no toast is asked for, as the
        // user now signed in did not make them.
        QCOMPARE(toasts.count(), 0);
        QCOMPARE(log.linesContaining("Failed to sync homesection1 to server: ").size(), 1);
        QCOMPARE(log.linesContaining("Failed to sync homesection2 to server: ").size(), 1);
    }

    // On another server whose layout cannot be read, the first server's
    // layout is not shown: the new owner has no cached copy, so the default
    // one is, and nothing is written.
    void anotherServerThatFailsShowsTheDefault() {
        _preferences["CustomPrefs"] = Json{{"homesection0", "nextup"}};
        QVERIFY(loaded());
        f().context->init(QStringLiteral("srv-b"));
        // Replaced after the first load, so that user-1 on srv-a has a customised layout which
        // could wrongly be carried over.
        f().server.on("GET", kPreferencesRoute).reply(FakeReply::empty(500));
        QSignalSpy written(&settings(), &ZirvConfig::changed);
        ScopeRefreshActions actions(f().scope());
        QVERIFY(settleVoid(actions.refreshHomeData()).wait());
        QVERIFY(F::waitUntil([&] { return _builds >= 2; }));
        QCOMPARE(config().loadedKey(), QStringLiteral("homescreen_config_srv-b_user-1"));
        // Slot 0 would be "nextup" here if the layout of srv-a had been kept.
        QCOMPARE(config().valueOrDefault(), HomescreenConfigState{});
        QCOMPARE(written.count(), 0);
    }

    // Without an active server the record is kept under "default".
    void withoutAnActiveServerTheRecordIsUnderDefault() {
        // Must come before the first config() call, so that the load takes its key from the empty
        // server id.
        f().context->init(QString());
        _preferences["CustomPrefs"] = Json{{"homesection1", "nextup"}};
        QVERIFY(loaded());
        const QString key = QStringLiteral("homescreen_config_default_user-1");
        QCOMPARE(config().cacheKey(), key);
        QCOMPARE(config().loadedKey(), key);
        QVERIFY(settings().getString(key).has_value());
        QCOMPARE(
            Json::parse(settings().getString(key)->toStdString())["sections"][1].get<std::string>(),
            std::string("nextup"));
        QVERIFY(!settings().getString(kCacheKey).has_value());

        // Read back from there at the next start.
        f().server.on("GET", kPreferencesRoute).reply(FakeReply::empty(500));
        // Drops the notifier, so the next config() call builds a new one. As the server now
        // refuses the read, "nextup" in slot 1 can come only from the stored record.
        f().endScope();
        QCOMPARE(config().valueOrDefault().sections.at(1), QStringLiteral("nextup"));
    }

    // The layout's own lines, with their level and logger, over the cases
    // that produce them.
    void theLayoutLogsWhatHappened_data() {
        // A text in "lines" must be part of exactly one log line, a text in "absent" of none. The
        // server has "nextup" in slot 0 in every row.
        QTest::addColumn<QString>("cached");  // the settings record; "" for none
        QTest::addColumn<bool>("serverDown");
        QTest::addColumn<bool>("fileUnwritable");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QStringList>("absent");
        const QString changed =
            QStringLiteral("[info ] [UI] [home][config] 服务器配置变化，更新缓存和 UI");
        const QString unreadable = QStringLiteral("[warning] [General] 读取首页配置缓存失败: ");
        HomescreenConfigState custom;
        // The same change as the server's "homesection0", so that the record encoded from it
        // counts as equal and no change is logged.
        custom.sections[0] = QStringLiteral("nextup");
        const QString equal = QString::fromStdString(HomescreenConfigNotifier::encode(custom));
        QTest::newRow("a first start")
            << "" << false << false << QStringList{changed} << QStringList{unreadable};
        QTest::newRow("a record that is not JSON")
            << "{sections" << false << false << QStringList{unreadable, changed} << QStringList();
        // Seven entries, so the count is right and their type is what makes the record unreadable.
        QTest::newRow("a record of numbers") << R"({"sections":[1,2,3,4,5,6,7]})" << false << false
                                             << QStringList{unreadable, changed} << QStringList();
        QTest::newRow("a record equal to the server's")
            << equal << false << false << QStringList() << QStringList{changed, unreadable};
        // With neither a record nor an answer there is nothing to compare, so the change line must
        // be absent.
        QTest::newRow("the server down")
            << "" << true << false
            << QStringList{"[error] [General] Failed to load homescreen config from server: "}
            << QStringList{changed};
        // The settings store keeps a change it cannot save in memory and logs
        // the failure itself; the layout is shown all the same.
        QTest::newRow("a settings file that cannot be written")
            << "" << false << true << QStringList{changed, "[error] [Storage] 设置写入失败"}
            << QStringList();
    }
    void theLayoutLogsWhatHappened() {
        QFETCH(QString, cached);
        QFETCH(bool, serverDown);
        QFETCH(bool, fileUnwritable);
        QFETCH(QStringList, lines);
        QFETCH(QStringList, absent);
        if (!cached.isEmpty())
            settings().setString(kCacheKey, cached);
        _preferences["CustomPrefs"] = Json{{"homesection0", "nextup"}};
        if (serverDown)
            f().server.on("GET", kPreferencesRoute).reply(FakeReply::empty(500));
        if (fileUnwritable) {  // a non-empty folder in the settings file's place: no save replaces it
            QFile::remove(f().base.settings.file());
            QVERIFY(QDir().mkpath(f().base.settings.file() + QStringLiteral("/keep")));
        }
        // Starts after the record and the folder are in place, so lines logged while preparing the
        // case are not counted.
        LogCapture log;
        QVERIFY(loaded());
        for (const QString& line : lines)
            QVERIFY2(log.linesContaining(line).size() == 1,
                     qPrintable(line + QStringLiteral("\n") + log.lines().join(u'\n')));
        for (const QString& line : absent)
            QVERIFY2(log.linesContaining(line).isEmpty(), qPrintable(line));
        // With the server down slot 0 keeps its default, as that row has no record. The unwritable
        // file still gives "nextup", because showing the layout does not depend on saving it.
        QCOMPARE(config().valueOrDefault().sections.at(0),
                 serverDown ? QStringLiteral("smalllibrarytiles") : QStringLiteral("nextup"));
    }

    // A failed write's toast is localizeError of that failure, in the
    // interface language.
    void aFailedWritesToastIsItsLocalizedError_data() {
        // Both kinds of edit are tried with a 500, whose text carries the status code, and a 403,
        // which has wording of its own. The Japanese row repeats the refused section, so there the
        // language alone makes the difference.
        QTest::addColumn<QString>("edit");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("expected");
        const QString serverError = QStringLiteral(
            "Request failed: Server returned an unexpected response (status code: 500)");
        QTest::newRow("a section, a server error") << "section" << 500 << "en" << serverError;
        QTest::newRow("a section, refused") << "section" << 403 << "en"
                                            << "Insufficient permissions";
        QTest::newRow("the order, a server error") << "order" << 500 << "en" << serverError;
        QTest::newRow("the order, refused") << "order" << 403 << "en"
                                            << "Insufficient permissions";
        QTest::newRow("a section, in Japanese") << "section" << 403 << "ja"
                                                << QStringLiteral("権限がありません");
    }
    void aFailedWritesToastIsItsLocalizedError() {
        QFETCH(QString, edit);
        QFETCH(int, status);
        QFETCH(QString, locale);
        QFETCH(QString, expected);
        // Set before the edit, since the toast's text is made when the write fails.
        resultOf(f().scope().read(localeProvider).setLocaleByCode(locale));
        QVERIFY(loaded());
        const bool section = edit == QLatin1String("section");
        // Only the write's route is changed, so the read before it succeeds and the failure is
        // that of the post.
        f().server.on("POST", section ? kPreferencesRoute : kConfigurationRoute)
            .reply(FakeReply::empty(status));
        QSignalSpy toasts(&config(), &HomescreenConfigNotifier::errorToastRequested);
        if (section)
            resultOf(config().setSection(2, QStringLiteral("nextup")));
        else
            resultOf(config().reorderViews({"b", "a"}));
        QCOMPARE(toasts.count(), 1);

        // The same write, made straight through the client, fails the same way.
        auto same = section
                        ? settleVoid(f().api->updateDisplayPreferences(Json::object(), "user-1"))
                        : settleVoid(f().api->updateUserConfiguration(Json::object()));
        const std::optional<ApiException> failure = same.error<ApiException>();
        QVERIFY(failure);
        const AppLocalizations l10n(locale);
        // Checked twice on purpose: against localizeError() for the same failure, and against the
        // literal text, which would catch a change in localizeError() that moves both sides of the
        // first comparison.
        QCOMPARE(toasts.first().first().toString(), localizeError(l10n, *failure));
        QCOMPARE(toasts.first().first().toString(), expected);
    }
};

// The .moc include below is needed because the Q_OBJECT class is defined in a source file and not
// in a header; without it the class's meta-object code would not be built in.
ZIRV_TEST_MAIN(TestHomescreenConfig, zirv_test::Setup::PathsAndLogger)
#include "tst_homescreen_config.moc"

/*
 * Drives the display settings notifier against a fake Emby server and a settings fixture, covering
 * its loading, its setters and the syncing of hidePlayedInLatest. Each test gets a new server,
 * settings and provider scope, and display() reads the notifier from that scope. The notifier's
 * calls return tasks: resultOf takes one to its result, while PendingTask holds one so that the
 * state can be checked before it ends. The sync tests follow one value through the published
 * state, the stored key and the requests the server recorded.
 */
#include <QSignalSpy>
#include <QTest>
#include <optional>

#include "core/api/emby_api.h"
#include "core/foundation/ordered_json.h"
#include "core/providers/app_theme_flags.h"
#include "core/providers/core_providers.h"
#include "core/providers/display_settings_notifier.h"
#include "core/providers/layout_mode.h"
#include "core/providers/theme_providers.h"
#include "core/utils/app_localizations.h"
#include "support/api_fixture.h"
#include "support/fake_auth_routes.h"
#include "support/log_capture.h"
#include "support/pending_task.h"
#include "support/settings_fixture.h"
#include "support/test_main.h"

namespace {

const QString kHideKey = QStringLiteral("hide_played_in_latest");
// The concrete path is used to look up recorded requests, while the route below, with its {userId}
// placeholder, is used to register replies. For user-1 both name the same endpoint.
const QString kConfigurationPath = QStringLiteral("/emby/Users/user-1/Configuration");
const QString kConfigurationRoute = QStringLiteral("/emby/Users/{userId}/Configuration");

// The flag carried by each recorded configuration request, in the order of the server's record. A
// body without the key counts as false, so a false in the list does not by itself show that the
// key was sent.
QList<bool> hideValuesSent(const FakeEmbyServer& server) {
    QList<bool> sent;
    for (const RecordedRequest& r : server.requestsTo(kConfigurationPath)) {
        sent.append(r.jsonBody().value("HidePlayedInLatest", false));
    }
    return sent;
}

}  // namespace

class TestDisplaySettingsNotifier : public QObject {
    Q_OBJECT

    std::optional<ApiFixture> _api;
    std::optional<SettingsFixture> _settings;
    std::unique_ptr<ProviderScope> _scope;

    ZirvConfig& config() { return _settings->config(); }
    DisplaySettingsNotifier& display() { return _scope->read(displaySettingsProvider); }

    // A scope over the test's settings whose client is signed in to the fake server.
    void makeScope(bool signedIn = true) {
        // A second call in the same test replaces the scope, and with it the notifier, but keeps
        // the settings and the server.
        std::shared_ptr<EmbyApi> client = _api->client<EmbyApi>({.signedIn = signedIn});
        _scope = std::make_unique<ProviderScope>(
            std::vector<ProviderOverride>{zirvConfigProvider.overrideWith(_settings->shared()),
                                          embyApiProvider.overrideWith(client)});
    }

private Q_SLOTS:
    void init() {
        // The theme flags and the layout mode live in process-wide instances, not in the scope, so
        // values left by an earlier test would otherwise carry over into this one.
        AppThemeFlags::instance().reset();
        ProcessLayoutMode::instance().setMode(QStringLiteral("auto"));
        _api.emplace();
        fake_routes::installSignIn(_api->server);
        fake_routes::installUserSettings(_api->server);
        _settings.emplace();
        makeScope();
    }
    void cleanup() {
        // The scope goes first because its providers were overridden with the settings and with
        // the client made by the API fixture.
        _scope.reset();
        _settings.reset();
        _api.reset();
        AppThemeFlags::instance().reset();
    }

    // Until the first load is in, readers get the default record, whose hero is off.
    void aFreshFileLoadsTheDefaultRecord() {
        QVERIFY(!display().hasValue());
        QCOMPARE(display().valueOrDefault(), DisplaySettingsState{});
        QCOMPARE(display().valueOrDefault().enableHomeHero, false);

        const DisplaySettingsState loaded = resultOf(display().ensureLoaded());
        DisplaySettingsState expected;
        // Spelled out because a loaded record is not the same as DisplaySettingsState{}:
        // enableHomeHero is true here, while the default record checked above has it false.
        expected.showLogoAsTitle = false;
        expected.showPoster = true;
        expected.enableBackdrops = false;
        expected.customBackdropPaths = {};
        expected.enableHomeHero = true;
        expected.heroCarouselAlgorithm = QStringLiteral("latest");
        expected.hidePlayedInLatest = false;
        expected.dateTimeLocale = QStringLiteral("auto");
        expected.theme = QStringLiteral("dark");
        expected.accentColor = QStringLiteral("emby");
        expected.usePosterAsDetailBackground = false;
        QCOMPARE(loaded, expected);
        QVERIFY(display().hasValue());
        QCOMPARE(display().valueOrDefault(), expected);
    }

    // The flags already hold the new theme when its value reaches the file
    // (and so when any view rebuilds for it).
    void setThemeSetsTheFlagsFirst_data() {
        QTest::addColumn<QString>("theme");
        QTest::addColumn<QList<bool>>("flags");  // light, frosted, picture, red-blue, deep-blue
        QTest::addColumn<bool>("lightMode");
        // The flags do not exclude each other: appletv is both light and frosted. The other rows
        // set one flag or none.
        QTest::newRow("appletv") << "appletv" << QList<bool>{true, true, false, false, false}
                                 << true;
        QTest::newRow("light") << "light" << QList<bool>{true, false, false, false, false} << true;
        QTest::newRow("dark") << "dark" << QList<bool>{false, false, false, false, false} << false;
        QTest::newRow("blueradiance")
            << "blueradiance" << QList<bool>{false, false, true, false, false} << false;
        QTest::newRow("superman") << "superman" << QList<bool>{false, false, false, true, false}
                                  << false;
        QTest::newRow("wmc") << "wmc" << QList<bool>{false, false, false, false, true} << false;
        // A theme name without a flag of its own gives the same result as dark, and the name
        // itself is still kept as the theme.
        QTest::newRow("outside the list")
            << "oled" << QList<bool>{false, false, false, false, false} << false;
    }
    void setThemeSetsTheFlagsFirst() {
        QFETCH(QString, theme);
        QFETCH(QList<bool>, flags);
        QFETCH(bool, lightMode);
        // Read before the theme is set, so the mode has to follow the change; a notifier first
        // read afterwards could simply start from the new theme.
        ThemeModeNotifier& mode = _scope->read(themeModeProvider);
        std::optional<ThemeFlagValues> atWrite;
        // Takes a snapshot of the flags from inside the config's change signal, at the moment the
        // key is written. If the setter wrote the key first, the superman row would see
        // isRedBlueTheme still off here, even though the flags were right by the end of the call.
        connect(&config(), &ZirvConfig::changed, this, [&](const QString& key) {
            if (key == QLatin1String("display_theme")) {
                atWrite = AppThemeFlags::instance().values();
            }
        });
        resultOf(display().setTheme(theme));

        // Empty if display_theme was never announced as changed. This covers the dark row too:
        // dark is what a fresh file loads as, yet setting it must still write the key.
        QVERIFY(atWrite.has_value());
        const QList<bool> seen{atWrite->isLightTheme, atWrite->isFrostedTheme,
                               atWrite->isPictureTheme, atWrite->isRedBlueTheme,
                               atWrite->isDeepBlueTheme};
        QCOMPARE(seen, flags);
        // The flags at the end of the call equal those at the write, so no later step of the
        // setter alters them.
        QCOMPARE(AppThemeFlags::instance().values(), *atWrite);
        QCOMPARE(display().valueOrDefault().theme, theme);
        QCOMPARE(mode.isLight(), lightMode);
    }

    // The load sets the flags from the stored theme before it publishes.
    void theLoadSetsTheFlags() {
        // Stored before display() is first used in this test, so the load meets a theme that
        // differs from the default and has a flag to set.
        config().setString(QStringLiteral("display_theme"), QStringLiteral("superman"));
        bool flagOnAtPublication = false;
        // State changes without a value are skipped, as the flags need not be ready for them. The
        // variable starts as false, so a load that publishes no value fails the test as well.
        connect(&display(), &NotifierBase::stateChanged, this, [&] {
            if (display().hasValue()) {
                flagOnAtPublication = AppThemeFlags::instance().values().isRedBlueTheme;
            }
        });
        resultOf(display().ensureLoaded());
        QVERIFY(flagOnAtPublication);
    }

    // A setter that finds no value loads the file itself and changes the
    // loaded record; the load queued at creation then changes nothing.
    void aSetterBeforeTheFirstLoadLoadsFirst() {
        // Two stored values that differ from the defaults, dark and true. A setter that started
        // from the default record would publish those instead and lose what the file holds.
        config().setString(QStringLiteral("display_theme"), QStringLiteral("light"));
        config().setBool(QStringLiteral("show_poster"), false);
        QVERIFY(!display().hasValue());

        resultOf(display().setEnableBackdrops(true));
        QVERIFY(display().hasValue());
        DisplaySettingsState value = display().valueOrDefault();
        QCOMPARE(value.enableBackdrops, true);
        QCOMPARE(value.showPoster, false);
        QCOMPARE(value.theme, QStringLiteral("light"));
        // Tells a loaded record from the default one: the hero is on in the first and off in the
        // second.
        QCOMPARE(value.enableHomeHero, true);
        QVERIFY(AppThemeFlags::instance().values().isLightTheme);

        // The spy is created after the setter has published, so it counts just what follows.
        // ensureLoaded must hand back the same record, and processEvents gives the queued load its
        // chance to run; a second publication of even an equal record would make the count 1.
        QSignalSpy changes(&display(), &NotifierBase::stateChanged);
        QCOMPARE(resultOf(display().ensureLoaded()), value);
        QCoreApplication::processEvents();
        QCOMPARE(changes.count(), 0);
        QCOMPARE(config().getBool(QStringLiteral("enable_backdrops")), true);
    }

    // Quick changes to different fields all survive.
    void quickSettersKeepEachOthersChanges() {
        // The three calls are started back to back before one is waited for, and the first finds
        // no loaded value. A setter that published a copy of the record taken before another
        // setter's change would undo it, for instance putting the accent back from "pink" to
        // "emby".
        PendingTask<bool> a(finishedTask(display().setAccentColor(QStringLiteral("pink"))));
        PendingTask<bool> b(finishedTask(display().setShowLogoAsTitle(true)));
        PendingTask<bool> c(finishedTask(display().setDateTimeLocale(QStringLiteral("ja"))));
        QVERIFY(a.wait() && b.wait() && c.wait());
        const DisplaySettingsState value = display().valueOrDefault();
        QCOMPARE(value.accentColor, QStringLiteral("pink"));
        QCOMPARE(value.showLogoAsTitle, true);
        QCOMPARE(value.dateTimeLocale, QStringLiteral("ja"));
    }

    // The server refuses the write: the local value and the state go back,
    // one toast tells why, the error line is logged and the latest rows stay.
    void aRefusedServerWriteRestoresTheValue() {
        _api->server.on("POST", kConfigurationRoute).reply(FakeReply::empty(500));
        resultOf(display().ensureLoaded());
        QSignalSpy toasts(&display(), &DisplaySettingsNotifier::errorToastRequested);
        QSignalSpy refreshes(&display(), &DisplaySettingsNotifier::latestItemsInvalidated);
        LogCapture log;

        // Held as a pending task instead of being waited for at once, so that the value can be
        // checked while the server's answer is still outstanding.
        PendingTask<bool> call(finishedTask(display().setHidePlayedInLatest(true)));
        // Published before the server is asked.
        QCOMPARE(display().valueOrDefault().hidePlayedInLatest, true);
        QCOMPARE(config().getBool(kHideKey), true);
        QVERIFY(call.wait());
        // A refused write is not a failure of the call: the task ends normally, and the refusal
        // shows in the toast, the log line and the restored value.
        QVERIFY2(!call.failed(), qPrintable(call.errorText()));

        QCOMPARE(hideValuesSent(_api->server), QList<bool>{true});
        // Nothing was stored before the call, so both a removed key and a stored false count as
        // restored.
        QCOMPARE(config().getBool(kHideKey).value_or(false), false);
        QCOMPARE(display().valueOrDefault().hidePlayedInLatest, false);
        QCOMPARE(toasts.count(), 1);
        // The failure as localizeError words it: the write's own status in the catalogue's
        // sentence.
        const QString toast = toasts.at(0).at(0).toString();
        // Worded with an empty detail, the sentence serves as the expected beginning of the toast;
        // the status is then looked for separately in the whole text.
        QVERIFY2(toast.startsWith(AppLocalizations::english().errorRequestFailed(QString())) &&
                     toast.contains(QStringLiteral("500")),
                 qPrintable(toast));
        QCOMPARE(refreshes.count(), 0);
        const QStringList lines = log.linesContaining(
            QStringLiteral("[General] Failed to sync hidePlayedInLatest to server: "));
        QCOMPARE(lines.size(), 1);
        QVERIFY(lines[0].contains(QStringLiteral("[error]")));
    }

    // A value stored before the refused call is the one restored.
    void aRefusedWriteKeepsAnEarlierLocalChoice() {
        // The stored value is true because the default is false: falling back to the default
        // instead of the earlier choice would show up. The key goes from true to false and, after
        // the 500, back to true.
        config().setBool(kHideKey, true);
        _api->server.on("POST", kConfigurationRoute).reply(FakeReply::empty(500));
        resultOf(display().setHidePlayedInLatest(false));
        QCOMPARE(config().getBool(kHideKey), true);
        QCOMPARE(display().valueOrDefault().hidePlayedInLatest, true);
    }

    // Two quick calls: the second server write starts after the first has
    // ended, so the server sees them in call order, and each confirmed
    // write refreshes the latest rows.
    void twoQuickCallsReachTheServerInOrder() {
        // The first reply is slow: a second write started at once would overtake it.
        _api->server.on("POST", kConfigurationRoute)
            .sequence({FakeReply::empty(204).withDelay(150), FakeReply::empty(204)});
        QSignalSpy refreshes(&display(), &DisplaySettingsNotifier::latestItemsInvalidated);
        QSignalSpy toasts(&display(), &DisplaySettingsNotifier::errorToastRequested);

        PendingTask<bool> first(finishedTask(display().setHidePlayedInLatest(true)));
        PendingTask<bool> second(finishedTask(display().setHidePlayedInLatest(false)));
        // Checked before either task is waited for. The second call's value is already published
        // although its request still has to wait for the first one to end.
        QCOMPARE(display().valueOrDefault().hidePlayedInLatest, false);
        QVERIFY(first.wait() && second.wait());

        QCOMPARE(hideValuesSent(_api->server), (QList<bool>{true, false}));
        QStringList order;
        for (const RecordedRequest& r : _api->server.requests()) {
            if (r.path().startsWith(QLatin1String("/emby/Users/user-1"))) {
                order << QString::fromLatin1(r.method) + QLatin1Char(' ') + r.path();
            }
        }
        // Each write first reads the user and then posts the configuration. The strict GET, POST,
        // GET, POST shows that the second call's read waits as well; overlapping calls would give
        // two GETs in a row, and the second would read a configuration without the first change.
        QCOMPARE(order, (QStringList{"GET /emby/Users/user-1", "POST " + kConfigurationPath,
                                     "GET /emby/Users/user-1", "POST " + kConfigurationPath}));
        // The rest of the user's configuration goes back as the server gave it.
        const auto sent = _api->server.requestsTo(kConfigurationPath).first().jsonBody();
        QCOMPARE(sent.value("SubtitleMode", std::string()), std::string("Smart"));
        QCOMPARE(refreshes.count(), 2);
        QCOMPARE(toasts.count(), 0);
        // getBool gives an optional, so this asks for a stored false; an absent key would not
        // compare equal.
        QCOMPARE(config().getBool(kHideKey), false);
    }

    // The first call fails while a second is pending: the second decides.
    void aFailureBeforeAPendingCallLeavesTheValueToIt() {
        // The key is unset at the start and both calls ask for true. If the first call's failure
        // restored its earlier value, false would replace the true that the second call has set,
        // and the server and the local copy would disagree after the 204.
        _api->server.on("POST", kConfigurationRoute)
            .sequence({FakeReply::empty(500), FakeReply::empty(204)});
        QSignalSpy toasts(&display(), &DisplaySettingsNotifier::errorToastRequested);
        PendingTask<bool> first(finishedTask(display().setHidePlayedInLatest(true)));
        PendingTask<bool> second(finishedTask(display().setHidePlayedInLatest(true)));
        QVERIFY(first.wait() && second.wait());
        QCOMPARE(toasts.count(), 1);
        QCOMPARE(config().getBool(kHideKey), true);
        QCOMPARE(display().valueOrDefault().hidePlayedInLatest, true);
    }

    // Without a stored choice the server's value is taken and stored; from
    // then on the local copy wins.
    void theServersValueIsTakenOnce() {
        resultOf(display().loadHidePlayedInLatestFromServer());
        // The local default is false, so a true here can come from the server alone.
        QCOMPARE(config().getBool(kHideKey), true);
        QCOMPARE(display().valueOrDefault().hidePlayedInLatest, true);

        // Makes the local copy differ from the server's true, so taking the server's value again
        // would be visible in the key. The unchanged request count shows that the server is not
        // even asked.
        config().setBool(kHideKey, false);
        const int before = _api->server.requestCount();
        resultOf(display().loadHidePlayedInLatestFromServer());
        QCOMPARE(_api->server.requestCount(), before);
        QCOMPARE(config().getBool(kHideKey), false);
    }

    void withoutASignInTheServersValueIsNotRead() {
        // Replaces the scope from init before display() is used, so the notifier under test works
        // with the client that is not signed in.
        makeScope(false);
        LogCapture log;
        resultOf(display().loadHidePlayedInLatestFromServer());
        // The key has to stay absent, not become false: a stored value counts as the user's choice
        // and would keep a later load from taking the server's.
        QCOMPARE(config().containsKey(kHideKey), false);
        QCOMPARE(log.linesContaining(
                        QStringLiteral("Failed to load hidePlayedInLatest from server: User not "
                                       "authenticated"))
                     .size(),
                 1);
    }
};

ZIRV_TEST_MAIN(TestDisplaySettingsNotifier, zirv_test::Setup::PathsAndLogger)
#include "tst_display_settings_notifier.moc"

/*
 * Runs the app-wide state notifiers, the comment source registry, the item counts and the comment
 * settings through real ProviderScope objects. Each test opens a scope over the overrides of a
 * fixture, reads providers from it, then checks their values, their signals or the requests that
 * reached a fake server. Clock and settings belong to the fixture and outlive a scope, so a test
 * can close one scope and open another to play a restart. The fixture itself is made anew around
 * each test.
 */
#include <QSignalSpy>
#include <QTest>
#include <optional>

#include "core/api/emby_api.h"
#include "core/providers/app_state_providers.h"
#include "core/providers/core_providers.h"
#include "core/providers/media_server_providers.h"
#include "support/fake_emby_server.h"
#include "support/scope_fixture.h"
#include "support/settings_fixture.h"
#include "support/test_clock.h"
#include "support/test_main.h"

namespace {}  // namespace

class TestAppStateProviders : public QObject {
    Q_OBJECT

    std::optional<ScopeFixture> _fixture;
    // The three accessors dereference _fixture, which holds a value only from init() to cleanup();
    // they may be called from a running test only.
    std::vector<ProviderOverride> overrides() { return _fixture->overrides(); }
    TestClock& clock() { return _fixture->clock; }
    SettingsFixture& settings() { return _fixture->settings; }

private Q_SLOTS:
    void init() { _fixture.emplace(); }
    void cleanup() { _fixture.reset(); }

    void theValuesAtStart() {
        // Written before the scope exists, so a notifier that took its mode from the settings
        // while being built would show "tv" and fail below.
        settings().config().setString("layout_mode", "tv");
        ProviderScope scope(overrides());
        // Whatever is stored: the display settings page assigns the mode.
        QCOMPARE(scope.read(layoutModeProvider).mode(), QStringLiteral("auto"));
        QVERIFY(!scope.read(addServerModeProvider).isEnabled());
        QVERIFY(!scope.read(shellCommandProvider).command());
        QVERIFY(!scope.read(fullscreenStateProvider).isFullscreen());
        QVERIFY(scope.read(connectivityProvider).isOnline());
        QVERIFY(!scope.read(networkErrorProvider).state().kind);
    }

    void valuesAreAssignedAndPublishedOnChangeOnly() {
        ProviderScope scope(overrides());
        LayoutModeNotifier& layout = scope.read(layoutModeProvider);
        // Attached before the first assignment. The second setMode() repeats "tv" and must stay
        // silent, so the count is 1, not 2.
        QSignalSpy layoutChanges(&layout, &LayoutModeNotifier::stateChanged);
        layout.setMode(QStringLiteral("tv"));
        layout.setMode(QStringLiteral("tv"));
        QCOMPARE(layout.mode(), QStringLiteral("tv"));
        QCOMPARE(layoutChanges.count(), 1);
        // QML assigns through the property.
        QVERIFY(layout.setProperty("mode", QStringLiteral("desktop")));
        // QObject::setProperty() returns false for a name that is not declared and only adds a
        // dynamic property. The check above therefore proves a declared property, and this one
        // proves that the write reached the notifier's state.
        QCOMPARE(layout.state().mode, QStringLiteral("desktop"));

        AddServerModeNotifier& addServer = scope.read(addServerModeProvider);
        addServer.enable();
        QVERIFY(addServer.isEnabled());
        addServer.disable();
        QVERIFY(!addServer.isEnabled());

        FullscreenNotifier& fullscreen = scope.read(fullscreenStateProvider);
        QSignalSpy fullscreenChanges(&fullscreen, &FullscreenNotifier::stateChanged);
        fullscreen.setFullscreen(true);
        fullscreen.setFullscreen(true);
        QVERIFY(fullscreen.isFullscreen());
        QCOMPARE(fullscreenChanges.count(), 1);
    }

    // The mobile shell takes each command; the same command twice without a
    // clear in between is still two commands.
    void switchToTabTwiceIsSeenTwice() {
        ProviderScope scope(overrides());
        ShellCommandNotifier& shell = scope.read(shellCommandProvider);
        QSignalSpy states(&shell, &ShellCommandNotifier::stateChanged);
        QSignalSpy commands(&shell, &ShellCommandNotifier::commandIssued);
        shell.switchToTab();
        shell.switchToTab();
        QCOMPARE(states.count(), 2);
        QCOMPARE(commands.count(), 2);
        // Argument 0 of the second emission: the signal carries the command itself, so a receiver
        // need not read it back from the state.
        QCOMPARE(commands.at(1).at(0).value<ShellCommand>().page, 2);
        QCOMPARE(shell.command(), std::optional<ShellCommand>(ShellCommand{2}));
        QCOMPARE(shell.state().page(), 2);
        shell.clear();
        QVERIFY(!shell.command());
        // With no command set, page() gives -1, a value outside the tab indexes.
        QCOMPARE(shell.state().page(), -1);
        QCOMPARE(states.count(), 3);
        shell.clear();
        // Two switches and the first clear make three changes; clearing an already empty state
        // publishes nothing.
        QCOMPARE(states.count(), 3);
    }

    void theAvatarStampIsStoredOnce() {
        // Taken from the fixture's clock, which moves only through advance() here, so stamps can
        // be compared to the exact millisecond.
        const qint64 startMs = clock().now().toMSecsSinceEpoch();
        qint64 first = 0;
        {
            ProviderScope scope(overrides());
            first = scope.read(userAvatarRefreshProvider).stamp();
            QCOMPARE(first, startMs);
            QCOMPARE(settings().config().getInt("avatar_refresh"), std::optional<qint64>(first));
        }
        // Five seconds pass between the two scopes, so a notifier that stamped afresh would give
        // startMs + 5000 and differ from first.
        clock().advance(5000);
        settings().reload();
        ProviderScope later(overrides());
        UserAvatarRefreshNotifier& avatar = later.read(userAvatarRefreshProvider);
        // The stored stamp, not the time of the new start.
        QCOMPARE(avatar.stamp(), first);

        QSignalSpy changes(&avatar, &UserAvatarRefreshNotifier::stateChanged);
        avatar.renew();
        QCOMPARE(avatar.stamp(), startMs + 5000);
        QCOMPARE(settings().config().getInt("avatar_refresh"),
                 std::optional<qint64>(startMs + 5000));
        // A renewal within the same millisecond still gives a new stamp.
        avatar.renew();
        // The clock has not moved since the last renewal, so time alone would repeat startMs +
        // 5000. The new stamp is one past the old one instead, and both renewals count as changes.
        QCOMPARE(avatar.stamp(), startMs + 5001);
        QCOMPARE(changes.count(), 2);
    }

    void theCommentSourcesAreRegisteredInOrder() {
        ProviderScope scope(overrides());
        DanmuApiService& service = scope.read(danmuApiServiceProvider);
        // Compared by address: a second read must give the same service, not an equal one.
        QCOMPARE(&scope.read(danmuApiServiceProvider), &service);
        const QStringList expected{"bilibili", "iqiyi",   "youku",  "tencent", "mango",
                                   "migu",     "sohu",    "leshi",  "xigua",   "maiduidui",
                                   "renren",   "hanjutv", "bahamut"};
        QCOMPARE(service.keys(), expected);
        QCOMPARE(service.source(QStringLiteral("xigua"))->key(), QStringLiteral("xigua"));
        QVERIFY(!service.source(QStringLiteral("dandan")));
        // Registering again keeps one source per key, in place.
        service.registerSources();
        QCOMPARE(service.keys(), expected);
        // A service built directly has no sources, so the list above comes from registration and
        // not from the constructor.
        QCOMPARE(DanmuApiService().size(), 0);
    }

    void withoutATokenTheCountsAreNotAskedFor() {
        FakeEmbyServer server;
        server.on("GET", "/emby/Items/Counts")
            .reply(FakeReply::rawJson(
                200, R"({"MovieCount":3,"SeriesCount":2,"EpisodeCount":40,"ItemCount":46})"));
        ProviderScope scope(overrides());
        EmbyApi& api = scope.read(embyApiProvider);
        api.updateServerUrl(server.url());
        auto& counts = scope.read(itemCountsProvider);
        QTRY_VERIFY(!counts.isLoading());
        QVERIFY(counts.state().hasData());
        // Two levels: the outer value says that the build ended with data, the empty inner
        // optional that there are no counts to show.
        QCOMPARE(*counts.state().value, std::optional<domain::ItemCounts>());
        QCOMPARE(server.requestCount(), 0);

        // Signed in: the next build asks the server.
        api.accessToken = QStringLiteral("token-1");
        api.userId = QStringLiteral("user-1");
        // Token and user id are set first so that the rebuild finds both. The reference counts
        // stays in use, as the rebuild takes place in the same notifier.
        scope.invalidate(itemCountsProvider);
        QTRY_VERIFY(!counts.isLoading());
        QVERIFY(counts.state().hasData());
        // The last number is the server's own ItemCount: 46, where the sum of the parts would be
        // 45.
        QCOMPARE(*counts.state().value,
                 std::optional<domain::ItemCounts>(domain::ItemCounts{3, 2, 40, 46}));
        QCOMPARE(server.requestsTo(QStringLiteral("/emby/Items/Counts")).size(), 1);
        QCOMPARE(server.requestCount(), 1);
    }

    // The counts follow the media server: a new one gives a new build.
    void aNewMediaServerGivesNewCounts() {
        FakeEmbyServer server;
        server.on("GET", "/emby/Items/Counts").reply(FakeReply::rawJson(500, R"({"Error":"x"})"));
        ProviderScope scope(overrides());
        EmbyApi& api = scope.read(embyApiProvider);
        api.updateServerUrl(server.url());
        api.accessToken = QStringLiteral("token-1");
        api.userId = QStringLiteral("user-1");
        auto& counts = scope.read(itemCountsProvider);
        // The first build has to end, here with the error from the 500 reply, before the
        // generation is noted.
        QTRY_VERIFY(counts.hasError());
        const quint64 generation = counts.generation();
        scope.invalidate(mediaServerProvider);
        // Checked without running the event loop: the new build must have been started inside
        // invalidate(), whatever its result will be.
        QCOMPARE(counts.generation(), generation + 1);
    }

    void theCommentSettingsOfTheScope() {
        settings().config().setDouble("danmaku_font_size", 1.5);
        {
            ProviderScope scope(overrides());
            // Without start-up's instance: one over the scope's settings, loaded.
            QCOMPARE(scope.read(danmakuSettingsProvider).getFontSize(), 1.5);
        }
        auto own = std::make_shared<DanmakuSettings>(settings().config());
        ProviderScope started({zirvConfigProvider.overrideWith(settings().shared()),
                               danmakuSettingsProvider.overrideWith(own)});
        QCOMPARE(&started.read(danmakuSettingsProvider), own.get());
        // An instance handed in is given out as it is; reading the provider must not load it,
        // unlike the one the scope makes for itself above.
        QVERIFY(!own->isLoaded());
    }
};

ZIRV_TEST_MAIN(TestAppStateProviders, zirv_test::Setup::PathsAndLogger)
#include "tst_app_state_providers.moc"

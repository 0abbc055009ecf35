/*
 * Builds a ProviderScope per test and checks what the core providers hand out: an API client with
 * a stored device identity, the settings, the maintenance state and the source context. Overrides
 * passed to a scope replace the clock, the random source and the settings, so a test can compare
 * what a provider returns with the object it put in. Where headers or maintenance matter, the
 * client talks to a FakeEmbyServer and settle() waits for the outcome before anything is checked.
 * The settings fixture is made anew around each test function and has to exist before a scope is
 * built over it.
 */
#include <QSignalSpy>
#include <QTest>
#include <QUuid>
#include <optional>

#include "core/api/emby_api.h"
#include "core/logging/app_logger.h"
#include "core/providers/core_providers.h"
#include "core/foundation/state_error.h"
#include "support/fake_emby_server.h"
#include "support/log_capture.h"
#include "support/pending_task.h"
#include "support/settings_fixture.h"
#include "support/test_clock.h"
#include "support/test_main.h"

namespace {

// The name a new install shows in the server's device list on this platform,
// so that a user's machines tell apart there.
#if defined(Q_OS_WIN)
const char* const kPlatformDeviceName = "Windows Device";
#elif defined(Q_OS_MACOS)
const char* const kPlatformDeviceName = "macOS Device";
#else
const char* const kPlatformDeviceName = "Linux Device";
#endif

// The deleter does nothing, so a plain member can go where an override wants a shared_ptr. The
// value must outlive the scopes that hold the pointer; here the scopes are locals of a test
// function, while the clock and the random source are members of the test object.
template <typename T>
std::shared_ptr<T> unowned(T& value) {
    return std::shared_ptr<T>(&value, [](T*) {});
}

}  // namespace

class TestCoreProviders : public QObject {
    Q_OBJECT

    TestClock _clock;
    ScriptedRandom _random;
    // Filled by init() and emptied by cleanup(), so each test function and each data row starts
    // with fresh settings. config() and timeForTests() dereference it and may be called only in
    // between.
    std::optional<SettingsFixture> _settings;

    ZirvConfig& config() { return _settings->config(); }
    // With no override for the settings, reading zirvConfigProvider throws;
    // withoutSettingsTheCreationFails() depends on that.
    std::vector<ProviderOverride> timeWithoutSettings() {
        return {clockProvider.overrideWith(unowned<Clock>(_clock)),
                randomSourceProvider.overrideWith(unowned<RandomSource>(_random))};
    }
    // The clock and random source of the test, and its own settings.
    std::vector<ProviderOverride> timeForTests() {
        std::vector<ProviderOverride> overrides = timeWithoutSettings();
        overrides.push_back(zirvConfigProvider.overrideWith(_settings->shared()));
        return overrides;
    }

private Q_SLOTS:
    void init() { _settings.emplace(); }
    void cleanup() { _settings.reset(); }

    void theClientGetsAStoredDeviceIdentity() {
        LogCapture log;
        ProviderScope scope(timeForTests());
        EmbyApi& api = scope.read(embyApiProvider);
        // Same address on both reads: the scope keeps the client it made, which is why the log
        // below holds a single creation line.
        QCOMPARE(&scope.read(embyApiProvider), &api);
        QCOMPARE(api.baseUrl(), QString());
        // Checks the format as well: text that is no UUID parses to a null QUuid, whose version is
        // not Random.
        QCOMPARE(QUuid::fromString(api.deviceId()).version(), QUuid::Random);
        QCOMPARE(config().getString("device_id"), api.deviceId());
        QCOMPARE(api.deviceName(), QString::fromLatin1(kPlatformDeviceName));
        QCOMPARE(config().getString("device_name"), QString::fromLatin1(kPlatformDeviceName));
        const QStringList lines = log.linesContaining("emby_api.EmbyApi created: deviceId=");
        QCOMPARE(lines.size(), 1);
        QVERIFY(lines[0].contains("[info ] [Storage] emby_api.EmbyApi created: deviceId=" +
                                  api.deviceId()));
    }

    // An empty stored id: one is made, stored and used; reading the client
    // again, or creating it in a later scope over the same settings, makes
    // no other.
    void theDeviceIdIsMadeOnce() {
        config().setString("device_id", "");
        LogCapture log;
        QString made;
        {
            ProviderScope scope(timeForTests());
            made = scope.read(embyApiProvider).deviceId();
            QCOMPARE(scope.read(embyApiProvider).deviceId(), made);
        }
        // Without this the comparisons below would also pass if no id were made at all, since two
        // empty strings are equal.
        QVERIFY(!made.isEmpty());
        QCOMPARE(_settings->reload().getString("device_id"), made);
        ProviderScope later(timeForTests());
        QCOMPARE(later.read(embyApiProvider).deviceId(), made);
        // One line for each of the two scopes. The second read inside the first scope adds none,
        // and a scope that made another id would not match the search text.
        QCOMPARE(log.linesContaining("emby_api.EmbyApi created: deviceId=" + made).size(), 2);
    }

    // newId says whether the client must end up with an id other than the stored one. An empty
    // name gives way to the platform's default, but a stored one stays even when it is another
    // platform's default: "Windows Device" is kept on Linux too.
    void storedValuesAreKept_data() {
        QTest::addColumn<QString>("storedId");
        QTest::addColumn<QString>("storedName");
        QTest::addColumn<bool>("newId");
        QTest::addColumn<QString>("name");
        QTest::newRow("both stored") << "id-1"
                                     << "客厅" << false << "客厅";
        QTest::newRow("empty id and name") << ""
                                           << "" << true << kPlatformDeviceName;
        QTest::newRow("a name stored by a Windows install")
            << "id-2"
            << "Windows Device" << false << "Windows Device";
    }
    // The server's device list shows the name the request carries.
    void storedValuesAreKept() {
        QFETCH(QString, storedId);
        QFETCH(QString, storedName);
        QFETCH(bool, newId);
        QFETCH(QString, name);
        config().setString("device_id", storedId);
        config().setString("device_name", storedName);
        ProviderScope scope(timeForTests());
        EmbyApi& api = scope.read(embyApiProvider);
        // Compares two booleans: "id-1" is kept, so false matches false; the empty id is replaced,
        // so true matches true.
        QCOMPARE(api.deviceId() != storedId, newId);
        QCOMPARE(api.deviceName(), name);
        QCOMPARE(config().getString("device_id"), api.deviceId());
        QCOMPARE(config().getString("device_name"), name);

        FakeEmbyServer server;
        // The recorded request is what counts here, not the reply; a 204 without a body is enough
        // for send() to succeed.
        server.on("GET", "/emby/System/Info/Public").reply(FakeReply::empty(204));
        api.updateServerUrl(server.url());
        ApiRequest info;
        // Given without "/emby", which the path recorded by the server does have: callers of
        // send() leave that prefix out.
        info.path = QStringLiteral("/System/Info/Public");
        QVERIFY(!settle(api.send(info)).failed());
        const QMap<QString, QString> auth = server.lastRequest("/emby/System/Info/Public")->authorization();
        QCOMPARE(auth.value("Device"), name);
        QCOMPARE(auth.value("DeviceId"), api.deviceId());
    }

    // The client reads its settings through zirvConfigProvider: the value
    // start-up (here the test) hands to the scope, the same on every read.
    void theSettingsAreAProvider() {
        config().setString("device_id", "given-device");
        ProviderScope scope(timeForTests());
        QCOMPARE(scope.read(embyApiProvider).deviceId(), QStringLiteral("given-device"));
        // Compares addresses: the scope hands out the fixture's own object, not a copy of it.
        QCOMPARE(&scope.read(zirvConfigProvider), &config());
        QCOMPARE(&scope.read(zirvConfigProvider), &config());
    }

    void withoutSettingsTheCreationFails() {
        QStringList failed;
        // The second argument is called with the provider's name for each creation that fails, and
        // the names are collected in that order.
        ProviderScope scope(timeWithoutSettings(),
                            [&](const QString& n, std::exception_ptr) { failed.append(n); });
        try {
            scope.read(zirvConfigProvider);
            QFAIL("no state error");
        } catch (const StateError& e) {
            QCOMPARE(QString::fromUtf8(e.what()),
                     QStringLiteral("ZirvConfig not initialized. Call ZirvConfig.init() first."));
        }
        // A failed creation is not kept. This read tries the settings again on its way to the
        // client, so the list below has zirvConfigProvider twice: once from the direct read, once
        // from here.
        QVERIFY_THROWS_EXCEPTION(StateError, scope.read(embyApiProvider));
        // The settings fail first; the client that reads them fails with them.
        QCOMPARE(failed,
                 (QStringList{"zirvConfigProvider", "zirvConfigProvider", "embyApiProvider"}));
    }

    void a503EntersMaintenanceAndAStopReportLeavesIt() {
        FakeEmbyServer server;
        server.on("GET", "/emby/Users/{userId}/Items")
            .reply(emby_replies::maintenance(QStringLiteral("系统升级")));
        server.on("POST", "/emby/Sessions/Playing/Stopped").reply(FakeReply::empty(204));
        ProviderScope scope(timeForTests());
        EmbyApi& api = scope.read(embyApiProvider);
        MaintenanceModeNotifier& maintenance = scope.read(maintenanceModeProvider);
        // Connected before the first request, so the counts cover the whole sequence: 1 after
        // entering maintenance, 2 after leaving it.
        QSignalSpy changes(&maintenance, &MaintenanceModeNotifier::stateChanged);
        api.updateServerUrl(server.url());

        ApiRequest items;
        items.path = QStringLiteral("/Users/u/Items");
        auto failed = settle(api.send(items));
        QCOMPARE(failed.error<ApiException>()->kind(), NetworkErrorType::maintenance);
        QVERIFY(api.inMaintenance);
        QCOMPARE(maintenance.state(), (MaintenanceModeState{true, QStringLiteral("系统升级")}));
        QCOMPARE(changes.count(), 1);
        // One request in total: the client did not retry after the maintenance reply.
        QCOMPARE(server.requestCount(), 1);

        // A window without a home page still sends its stop report.
        ApiRequest stop;
        stop.method = "POST";
        stop.path = QStringLiteral("/Sessions/Playing/Stopped");
        stop.body = "{}";
        // Lets the report go out while inMaintenance is set. Its successful reply then ends
        // maintenance, clearing the client's flag and the notifier's state together.
        stop.allowDuringMaintenance = true;
        auto sent = settle(api.send(stop));
        QVERIFY2(!sent.failed(), qPrintable(sent.errorText()));
        QVERIFY(!api.inMaintenance);
        QCOMPARE(maintenance.state(), MaintenanceModeState{});
        QCOMPARE(changes.count(), 2);
    }

    // Publishing depends on the state differing from the last one. The count runs 0 after clearing
    // an inactive state, 1 after the first report, still 1 after the same report again, and 2 when
    // the message changes though active stays true.
    void theNotifierPublishesChangesOnly() {
        MaintenanceModeNotifier n;
        QSignalSpy spy(&n, &MaintenanceModeNotifier::stateChanged);
        n.clear();
        QCOMPARE(spy.count(), 0);
        n.report(std::nullopt);
        n.report(std::nullopt);
        QCOMPARE(spy.count(), 1);
        QVERIFY(n.state().active);
        QVERIFY(!n.state().message);
        n.report(QStringLiteral("m"));
        QCOMPARE(spy.count(), 2);
        QCOMPARE(n.state().messageText(), QStringLiteral("m"));
        n.clear();
        QCOMPARE(n.state(), MaintenanceModeState{});
    }

    void theSourceContext() {
        ProviderScope plain;
        cache::SourceContext& own = plain.read(serverIdContextProvider);
        QCOMPARE(own.serverId(), QString());
        QCOMPARE(own.sourceType(), QStringLiteral("emby"));

        auto database = std::make_shared<cache::SourceContext>(QStringLiteral("srv"));
        ProviderScope started({serverIdContextProvider.overrideWith(database)});
        QCOMPARE(&started.read(serverIdContextProvider), database.get());
        // Called on the test's own pointer, not through the scope; the next read sees the new id
        // because both refer to one object.
        database->init(QStringLiteral("other"));
        QCOMPARE(started.read(serverIdContextProvider).serverId(), QStringLiteral("other"));
    }
};

ZIRV_TEST_MAIN(TestCoreProviders, zirv_test::Setup::PathsAndLogger)
#include "tst_core_providers.moc"

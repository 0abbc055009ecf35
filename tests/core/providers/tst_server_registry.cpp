/*
 * Checks how the registry of media servers decides which server the rest of the program gets. The
 * media server provider gives the active server of the registry, or the default facade over the
 * shared API client while none is active. Changes go through the notifier, which publishes a new
 * registry object and leaves the one published before as it was. The tests compare shared
 * pointers, so they check which object is given and not just what it holds.
 */
#include <QCoroTask>
#include <QSignalSpy>
#include <QTest>

#include "core/api/emby_api.h"
#include "core/providers/core_providers.h"
#include "core/providers/media_server_providers.h"
#include "core/providers/server_registry.h"
#include "support/pending_task.h"
#include "support/settings_fixture.h"
#include "support/test_main.h"

namespace {

std::shared_ptr<MediaServer> facade() {
    // Each call builds a server over a client of its own, so two results never compare equal and a
    // mix-up between servers shows.
    return std::make_shared<EmbyServer>(std::make_shared<EmbyApi>());
}

// Turns the outcome of a task into text, so that a failure can be compared like a value: the
// message of the exception, or an empty string on success. The task is taken by value and so lives
// in the coroutine's own frame while it is awaited.
QCoro::Task<QString> failureText(QCoro::Task<> task) {
    try {
        co_await std::move(task);
    } catch (const std::exception& e) {
        co_return QString::fromUtf8(e.what());
    }
    co_return QString();
}

QString failureOf(QCoro::Task<> task) {
    const auto settled = settle(failureText(std::move(task)));
    // A task that has not finished has no value to read, so it gets a text of its own and cannot
    // pass for a success or for the expected message.
    return settled.isDone() ? settled.value() : QStringLiteral("(still pending)");
}

}  // namespace

class TestServerRegistry : public QObject {
    Q_OBJECT

    std::optional<SettingsFixture> _settings;
    std::unique_ptr<ProviderScope> _scope;

    std::shared_ptr<MediaServer> mediaServer() { return _scope->readShared(mediaServerProvider); }
    std::shared_ptr<MediaServer> defaultFacade() { return _scope->readShared(embyServerProvider); }
    ServerRegistryNotifier& registry() { return _scope->read(serverRegistryProvider); }

private Q_SLOTS:
    void init() {
        _settings.emplace();
        _scope = std::make_unique<ProviderScope>(
            std::vector<ProviderOverride>{zirvConfigProvider.overrideWith(_settings->shared())});
    }
    void cleanup() {
        // The scope goes first, since its providers were built over these settings.
        _scope.reset();
        _settings.reset();
    }

    void emptyRegistryGivesTheDefaultFacade() {
        const auto server = mediaServer();
        QVERIFY(server != nullptr);
        QCOMPARE(server, defaultFacade());
        // The default facade must wrap the very client that the scope hands to others, not a
        // second one.
        QCOMPARE(_scope->readShared(embyServerProvider)->api, _scope->readShared(embyApiProvider));
        QCOMPARE(registry().state()->activeServer(), nullptr);
        QCOMPARE(mediaServer(), server);  // kept while nothing changes
    }

    void activeServerIsGivenAndEveryChangePublishesANewRegistry() {
        // Counts from here on. One addition and one activation follow, which makes the 2 checked
        // at the end; the reads in between must publish nothing.
        QSignalSpy changed(&registry(), &ServerRegistryNotifier::stateChanged);
        const auto before = registry().state();
        const auto s = facade();
        QCOMPARE(mediaServer(), defaultFacade());

        registry().addServer(QStringLiteral("a"), s);
        const auto afterAdd = registry().state();
        QVERIFY(afterAdd != before);
        // The earlier registry is still empty after the addition, so whoever holds it never sees
        // it change.
        QVERIFY(before->servers().isEmpty());
        QCOMPARE(mediaServer(), defaultFacade());  // not active yet

        resultOf(registry().setActiveServer(QStringLiteral("a")));
        const auto afterActive = registry().state();
        QVERIFY(afterActive != afterAdd);
        QCOMPARE(afterAdd->activeServerId(), std::nullopt);
        QCOMPARE(afterActive->activeServerId(), std::optional<QString>(QStringLiteral("a")));
        QCOMPARE(mediaServer(), s);
        QCOMPARE(changed.count(), 2);
    }

    void unknownIdFailsAndKeepsTheActiveServer() {
        const auto s = facade();
        registry().addServer(QStringLiteral("a"), s);
        resultOf(registry().setActiveServer(QStringLiteral("a")));
        QCOMPARE(mediaServer(), s);
        const auto before = registry().state();

        // The notifier reports an unknown id through its task, so the error has to be awaited. The
        // plain registry further down throws straight from the call.
        QCOMPARE(failureOf(registry().setActiveServer(QStringLiteral("zz"))),
                 QStringLiteral("Server not found: zz"));
        QCOMPARE(registry().state()->activeServerId(), std::optional<QString>(QStringLiteral("a")));
        QCOMPARE(mediaServer(), s);
        QCOMPARE(before->activeServerId(), std::optional<QString>(QStringLiteral("a")));

        ServerRegistry plain;
        // A failed activation must not leave the id behind: with nothing active before, nothing is
        // active after.
        QVERIFY_THROWS_EXCEPTION(ServerNotFoundError, plain.setActiveServer(QStringLiteral("a")));
        QCOMPARE(plain.activeServerId(), std::nullopt);
    }

    void addingAnExistingIdReplacesIt() {
        const auto s = facade();
        const auto t = facade();
        registry().addServer(QStringLiteral("a"), s);
        registry().addServer(QStringLiteral("b"), facade());
        resultOf(registry().setActiveServer(QStringLiteral("a")));
        QCOMPARE(mediaServer(), s);
        const auto published = registry().state();

        // The id stays active while the server behind it changes, so the provider must move from s
        // to t without another activation. The entry is replaced in place: still two servers, with
        // "a" first.
        registry().addServer(QStringLiteral("a"), t);
        QCOMPARE(registry().state()->activeServerId(), std::optional<QString>(QStringLiteral("a")));
        QCOMPARE(mediaServer(), t);
        QCOMPARE(registry().state()->servers().size(), 2);
        QCOMPARE(registry().state()->servers().first().first, QStringLiteral("a"));
        // The registry published before is untouched.
        QCOMPARE(published->activeServer(), s);
    }

    void rebuiltClientGivesANewDefaultFacade() {
        const auto firstFacade = mediaServer();
        const auto firstClient = _scope->readShared(embyApiProvider);
        // Dropping the client must carry on to the default facade and from there to the media
        // server. The pointers taken above keep the old objects alive, so a new one cannot land at
        // the same address and look unchanged.
        _scope->invalidate(embyApiProvider);
        const auto secondFacade = mediaServer();
        QVERIFY(secondFacade != firstFacade);
        QVERIFY(_scope->readShared(embyApiProvider) != firstClient);
        QCOMPARE(_scope->readShared(embyServerProvider)->api, _scope->readShared(embyApiProvider));

        // With an active server a new default facade leaves it in place.
        const auto s = facade();
        registry().addServer(QStringLiteral("a"), s);
        resultOf(registry().setActiveServer(QStringLiteral("a")));
        QCOMPARE(mediaServer(), s);
        _scope->invalidate(embyApiProvider);
        QCOMPARE(mediaServer(), s);
    }
};

ZIRV_TEST_MAIN(TestServerRegistry)
#include "tst_server_registry.moc"

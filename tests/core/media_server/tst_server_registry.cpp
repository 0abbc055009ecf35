/*
 * Checks which media server the providers hand out, and how the registry behind that choice
 * changes. While no server is active, mediaServer() gives the default Emby facade; once
 * setActiveServer() has run, it gives the facade registered under that id. Several tests hold on
 * to registry.state() from before a change and expect that snapshot to keep its old contents. The
 * notifier's setActiveServer() is a coroutine, so a test either drives it with QCoro::waitFor or
 * reads its failure as text through failureOf().
 */
#include <QCoroTask>
#include <QSignalSpy>
#include <QTest>

#include "core/media_server/server_registry.h"
#include "core/providers/media_server_providers.h"
#include "support/pending_task.h"

namespace {

// Each call builds a client and a facade of its own, so comparing pointers tells two registered
// servers apart.
std::shared_ptr<MediaServer> facade() {
    return std::make_shared<EmbyServer>(std::make_shared<EmbyApi>());
}

// Turns the outcome into a value: the exception's text on failure, a null string on success, so an
// unexpected success fails the comparison with the message. The task is taken by value so that the
// coroutine owns it while suspended.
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
    // The value is read only once the task is done; a task still waiting yields a marker text that
    // matches no expected message.
    return settled.isDone() ? settled.value() : QStringLiteral("(still pending)");
}

}  // namespace

class TestServerRegistry : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void emptyRegistryGivesTheDefaultFacade() {
        int built = 0;
        MediaServerProviders providers([&built] {
            ++built;
            return std::make_shared<EmbyApi>();
        });
        const auto server = providers.mediaServer();
        QCOMPARE(server, std::static_pointer_cast<MediaServer>(providers.embyServer()));
        QCOMPARE(providers.serverRegistry().state()->activeServer(), nullptr);
        // Kept until the client is rebuilt.
        QCOMPARE(providers.mediaServer(), server);
        // Both mediaServer() calls and embyServer() share one client, so the factory ran once.
        QCOMPARE(built, 1);
    }

    void activeServerIsGivenAndEveryChangePublishesANewRegistry() {
        MediaServerProviders providers([] { return std::make_shared<EmbyApi>(); });
        ServerRegistryNotifier& registry = providers.serverRegistry();
        QSignalSpy changed(&providers, &MediaServerProviders::mediaServerChanged);
        const auto before = registry.state();
        const auto s = facade();

        registry.addServer(QStringLiteral("a"), s);
        const auto afterAdd = registry.state();
        QVERIFY(afterAdd != before);
        // The snapshot taken first still lists no servers: adding publishes another registry and
        // leaves the old one as it was.
        QVERIFY(before->servers().isEmpty());
        QCOMPARE(providers.mediaServer(), providers.embyServer());  // not active yet

        QCoro::waitFor(registry.setActiveServer(QStringLiteral("a")));
        const auto afterActive = registry.state();
        QVERIFY(afterActive != afterAdd);
        QCOMPARE(afterAdd->activeServerId(), std::nullopt);
        QCOMPARE(afterActive->activeServerId(), std::optional<QString>(QStringLiteral("a")));
        QCOMPARE(providers.mediaServer(), s);
        // One signal comes from addServer() and one from setActiveServer(), although after the
        // first mediaServer() still gave the default facade.
        QCOMPARE(changed.count(), 2);
    }

    void unknownIdFailsAndKeepsTheActiveServer() {
        ServerRegistryNotifier registry;
        const auto s = facade();
        registry.addServer(QStringLiteral("a"), s);
        QCoro::waitFor(registry.setActiveServer(QStringLiteral("a")));
        const auto before = registry.state();

        QCOMPARE(failureOf(registry.setActiveServer(QStringLiteral("zz"))),
                 QStringLiteral("Server not found: zz"));
        QCOMPARE(registry.state()->activeServerId(), std::optional<QString>(QStringLiteral("a")));
        QCOMPARE(registry.state()->activeServer(), s);
        QCOMPARE(before->activeServerId(), std::optional<QString>(QStringLiteral("a")));

        ServerRegistry plain;
        // The plain registry throws straight from the call, with no task to wait for, and its
        // active id stays unset.
        QVERIFY_THROWS_EXCEPTION(ServerNotFoundError, plain.setActiveServer(QStringLiteral("a")));
        QCOMPARE(plain.activeServerId(), std::nullopt);
    }

    void addingAnExistingIdReplacesIt() {
        MediaServerProviders providers([] { return std::make_shared<EmbyApi>(); });
        ServerRegistryNotifier& registry = providers.serverRegistry();
        const auto s = facade();
        const auto t = facade();
        registry.addServer(QStringLiteral("a"), s);
        registry.addServer(QStringLiteral("b"), facade());
        QCoro::waitFor(registry.setActiveServer(QStringLiteral("a")));
        const auto published = registry.state();

        // The id "a" is active at this moment, so replacing its facade must switch mediaServer()
        // from s to t without another setActiveServer().
        registry.addServer(QStringLiteral("a"), t);
        QCOMPARE(registry.state()->activeServerId(), std::optional<QString>(QStringLiteral("a")));
        QCOMPARE(providers.mediaServer(), t);
        QCOMPARE(registry.state()->servers().size(), 2);
        // The replaced entry keeps its place: "a" stays ahead of "b", and the size stays 2.
        QCOMPARE(registry.state()->servers().first().first, QStringLiteral("a"));
        // The registry published before is untouched.
        QCOMPARE(published->activeServer(), s);
    }

    void rebuiltClientGivesANewDefaultFacade() {
        auto first = std::make_shared<EmbyApi>();
        auto second = std::make_shared<EmbyApi>();
        auto current = first;
        // The factory captures by reference, so it returns whatever current holds when it is
        // called.
        MediaServerProviders providers([&current] { return current; });
        QSignalSpy changed(&providers, &MediaServerProviders::mediaServerChanged);
        QCOMPARE(providers.embyServer()->api, first);

        current = second;
        QCOMPARE(providers.embyServer()->api, first);  // read, not watched
        providers.embyApiRebuilt();
        QCOMPARE(providers.embyServer()->api, second);
        QCOMPARE(changed.count(), 1);

        // With an active server a new default facade does not change it.
        const auto s = facade();
        providers.serverRegistry().addServer(QStringLiteral("a"), s);
        QCoro::waitFor(providers.serverRegistry().setActiveServer(QStringLiteral("a")));
        // Drops the signals of the two registry changes above, so the count below covers the
        // rebuild alone.
        changed.clear();
        providers.embyApiRebuilt();
        QCOMPARE(changed.count(), 0);
        QCOMPARE(providers.mediaServer(), s);
    }
};

QTEST_GUILESS_MAIN(TestServerRegistry)
#include "tst_server_registry.moc"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "core/foundation/ordered_json.h"
#include "core/providers/websocket_providers.h"
#include "core/websocket/remote_command_bus.h"
#include "core/websocket/websocket_event_handler.h"
#include "core/websocket/websocket_manager.h"
#include "features/player/launch/launch_record.h"
#include "features/player/launch/player_launcher.h"
#include "features/player/launch/player_remote_channel.h"
#include "playback_fixture.h"
#include "support/fake_emby_socket.h"
#include "support/fake_stream_routes.h"
#include "support/log_capture.h"
#include "support/media_clip.h"
#include "support/pending_task.h"
#include "support/test_main.h"

using namespace websocket;

namespace {

constexpr int kWaitMs = 30000;

struct IgnoringCache : ItemCacheSink {
    QCoro::Task<> invalidateMediaItem(QString) override { co_return; }
    void markStale(const QString&) override {}
    QCoro::Task<> updateUserData(QString, Json) override { co_return; }
};

struct NoReconciler : ReconnectReconciler {
    QCoro::Task<> reconcileAfterReconnect() override { co_return; }
};

// Every process's command line, its arguments joined by spaces.
QStringList commandLines() {
    QStringList out;
    const QStringList pids = QDir("/proc").entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& pid : pids) {
        QFile file("/proc/" + pid + "/cmdline");
        if (file.open(QIODevice::ReadOnly))
            out.append(QString::fromUtf8(file.readAll().replace('\0', ' ')));
    }
    return out;
}

}  // namespace

// Remote control of a player window: the main window forwards its bus's
// commands over a channel of the child's own, and the child acts on them.
class TestPlayerRemoteForwarding : public QObject {
    Q_OBJECT

    QTemporaryDir _dir;

private Q_SLOTS:
    // A line read back gives the same command, frame number included.
    void linesReadBackAsTheyWereSent() {
        RemoteCommandBus bus;
        QSignalSpy playstate(&bus, &RemoteCommandBus::playstateCommands);
        QSignalSpy general(&bus, &RemoteCommandBus::generalCommands);
        const RemotePlaystateCommand seek{"Seek", 600'000'000, 7};
        const RemoteGeneralCommand volume{"SetVolume", {{"Volume", "50"}}, 8};
        QVERIFY(player_remote_channel::feed(player_remote_channel::encode(seek).trimmed(), bus));
        QVERIFY(player_remote_channel::feed(player_remote_channel::encode(volume).trimmed(), bus));
        // The same frame again acts once, as on the main window's bus.
        QVERIFY(player_remote_channel::feed(player_remote_channel::encode(seek).trimmed(), bus));
        QTRY_COMPARE(playstate.size(), 1);
        QTRY_COMPARE(general.size(), 1);
        QCOMPARE(playstate[0][0].value<RemotePlaystateCommand>(), seek);
        QCOMPARE(general[0][0].value<RemoteGeneralCommand>(), volume);
        QVERIFY(!player_remote_channel::feed("{\"kind\":\"play\"}", bus));
        QVERIFY(!player_remote_channel::feed("not json", bus));
    }

    // Forwarded to the newest channel only; one that closed hears nothing,
    // and a second caller on a channel is turned away.
    void theNewestChannelHearsTheBus() {
        RemoteCommandBus bus;
        PlayerRemoteForwarder forwarder(bus);
        const auto older = forwarder.openChannel();
        const auto newer = forwarder.openChannel();
        QVERIFY(older && newer && *older != *newer);
        QLocalSocket first, second, intruder;
        first.connectToServer(*older);
        second.connectToServer(*newer);
        QVERIFY(first.waitForConnected(5000) && second.waitForConnected(5000));
        QTest::qWait(50);
        intruder.connectToServer(*newer);
        QTRY_COMPARE(intruder.state(), QLocalSocket::UnconnectedState);

        bus.emitPlaystateCommand({"Pause", std::nullopt, 1});
        QTRY_VERIFY(second.canReadLine());
        QVERIFY(second.readLine().contains("\"Pause\""));
        forwarder.closeChannel(*newer);
        bus.emitGeneralCommand({"Mute", {}, 2});
        QTRY_VERIFY(first.canReadLine());
        QVERIFY(first.readLine().contains("\"Mute\""));
        QCOMPARE(forwarder.channelNames(), QStringList{*older});
    }

    // The main window with the session socket, a player window on the real
    // engine, and a "Pause" frame for the session.
    void aPauseFramePausesThePlayerWindow() {
        QString error;
        const QString clip = _dir.filePath("clip.mkv");
        QVERIFY2(media_clip::make(clip, {}, &error), qPrintable(error));
        PlaybackFixture f(true);
        fake_stream::serveStaticStream(f.server, clip);
        f.item.streams = FakePlaybackItem::clipStreams();
        f.item.install();

        // The main window: its bus hears the session socket.
        FakeEmbySocket socket;
        QVERIFY(socket.listen());
        WebSocketManager& manager = f.scope->read(webSocketManagerProvider);
        RemoteCommandBus& bus = f.scope->read(remoteCommandBusProvider);
        IgnoringCache cache;
        NoReconciler reconciler;
        WebSocketEventHandler handler(manager, cache, reconciler, f.scope->read(clockProvider),
                                      bus);
        handler.startListening();
        resultOf(manager.open("token-1", "dev", socket.address(), QString()));
        QTRY_COMPARE(socket.openConnections(), 1);
        PlayerRemoteForwarder forwarder(bus);
        PlayerRemoteForwarder::setInstance(&forwarder);

        const QString report = _dir.filePath("report.json");
        const QString release = _dir.filePath("release");
        qputenv("ZIRV_CHILD_REMOTE_PLAYER", "1");
        qputenv("ZIRV_CHILD_REPORT", report.toUtf8());
        qputenv("ZIRV_CHILD_WAIT_FOR", release.toUtf8());
        PlayerLauncher::setExecutableForTesting(QStringLiteral(PLAYER_WINDOW_CHILD));
        PlayerLauncher::setStartCheckForTesting(std::chrono::milliseconds(500));
        LogCapture console;

        LaunchRecord record;
        record.itemId = "item-1";
        record.serverUrl = f.server.url();
        record.accessToken = "token-1";
        record.userId = "user-1";
        PendingTask<bool> launched(PlayerLauncher::launchDesktopProcess(record));
        QVERIFY(launched.wait(kWaitMs));
        QVERIFY(launched.take());
        qunsetenv("ZIRV_CHILD_REMOTE_PLAYER");
        qunsetenv("ZIRV_CHILD_REPORT");
        qunsetenv("ZIRV_CHILD_WAIT_FOR");
        QCOMPARE(forwarder.channelCount(), 1);
        const QString name = forwarder.channelNames().value(0);

        // The child connected and plays; its reports go to the server itself.
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(report), kWaitMs);
        QTRY_COMPARE_WITH_TIMEOUT(f.server.requestsTo("/emby/Sessions/Playing").size(), 1, kWaitMs);

        // Only this user can open the channel, and no command line names it.
        const QFileInfo file(forwarder.socketPath(name));
        QVERIFY2(file.exists(), qPrintable(file.filePath()));
        const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                          QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
        QCOMPARE(file.permissions() & others, QFile::Permissions());
        for (const QString& line : commandLines())
            QVERIFY2(!line.contains(name), qPrintable(line));

        // The child's engine says when it pauses (its periodic progress report
        // would say so too, but only up to 5 s later).
        const QString enginePaused =
            QStringLiteral("[PlayerStreamListenerManager] 播放状态变更: 暂停");
        const qsizetype pausesBefore = console.linesContaining(enginePaused).size();
        socket.push("Playstate", R"({"Command":"Pause"})");
        QTRY_VERIFY_WITH_TIMEOUT(
            !console.linesContaining("[Player] Remote playstate command: Pause").isEmpty(),
            kWaitMs);
        QCOMPARE(console.linesContaining("转发远程命令到播放器窗口: playstate Pause").size(), 1);
        QTRY_VERIFY_WITH_TIMEOUT(console.linesContaining(enginePaused).size() > pausesBefore,
                                 kWaitMs);

        // The child goes; its channel with it.
        QFile(release).open(QIODevice::WriteOnly);
        QTRY_COMPARE_WITH_TIMEOUT(forwarder.channelCount(), 0, kWaitMs);
        QTRY_COMPARE_WITH_TIMEOUT(f.server.requestsTo("/emby/Sessions/Playing/Stopped").size(), 1,
                                  kWaitMs);
        PlayerLauncher::setExecutableForTesting(QString());
        PlayerLauncher::setStartCheckForTesting(std::chrono::milliseconds(0));
        PlayerRemoteForwarder::setInstance(nullptr);
    }
};

ZIRV_TEST_MAIN(TestPlayerRemoteForwarding, zirv_test::Setup::PathsAndLogger)
#include "tst_player_remote_forwarding.moc"

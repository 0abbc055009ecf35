/*
 * Runs launches of one external player against a fake server and checks what reaches the program.
 * init() builds the server, a client signed in with fixed ids, fresh settings and a notifier whose
 * process starter is replaced by one that records the arguments. A test scripts the PlaybackInfo
 * reply, calls launch(), then reads _started, the server's requests or the captured log. The reply
 * has to be set before launch(), because the request is sent from there.
 */
#include <QCoreApplication>
#include <QTest>

#include "core/api/emby_api.h"
#include "core/foundation/ordered_json.h"
#include "core/providers/external_player_stream_source.h"
#include "core/settings/external_player_list_notifier.h"
#include "support/fake_emby_server.h"
#include "support/log_capture.h"
#include "support/pending_task.h"
#include "support/settings_fixture.h"
#include "support/test_main.h"

using Json = nlohmann::ordered_json;

// An external player started for an item of the fake server: its playback
// information read through the client, the stream address of the chosen
// source handed to the program, failures only logged.
class TestExternalPlayerLaunch : public QObject {
    Q_OBJECT

    std::unique_ptr<FakeEmbyServer> _server;
    std::shared_ptr<EmbyApi> _api;
    std::unique_ptr<SettingsFixture> _settings;
    std::unique_ptr<ExternalPlayerListNotifier> _players;
    // One entry for each recorded start, holding that start's argument list; an empty list means
    // that nothing was started.
    QList<QStringList> _started;

    ExternalPlayer player() const {
        ExternalPlayer p;
        p.id = QStringLiteral("mpv");
        p.name = QStringLiteral("mpv");
        // The path of the running test binary, so the player names a file that exists on whatever
        // machine runs the test.
        p.executablePath = QCoreApplication::applicationFilePath();
        // The quotes hold the address together as one argument and do not reach the program: this
        // template yields two arguments, --fs and the bare address.
        p.arguments = QStringLiteral("--fs \"{url}\"");
        return p;
    }
    void launch(std::optional<QString> mediaSourceId = std::nullopt) {
        resultOf(::launchPlayer(*_players, player(), QStringLiteral("item-1"), _api,
                                std::move(mediaSourceId)));
    }

private Q_SLOTS:
    void init() {
        _server = std::make_unique<FakeEmbyServer>();
        EmbyApiOptions options;
        options.deviceId = QStringLiteral("device-1");
        // Without retries one launch makes one request, which the count of 1 below relies on, and
        // a 500 ends the launch at its first answer.
        options.maxRetries = 0;
        _api = std::make_shared<EmbyApi>(_server->url(), options);
        _api->accessToken = QStringLiteral("token-1");
        _api->userId = QStringLiteral("user-1");
        _settings = std::make_unique<SettingsFixture>();
        _players = std::make_unique<ExternalPlayerListNotifier>(_settings->config());
        _started.clear();
        // Takes the place of a real process start: the program path is ignored, the arguments are
        // kept and a fixed result is returned.
        _players->setStartProcess([this](const QString&, const QStringList& args) {
            _started << args;
            return ProcessStartResult{true, 42, {}};
        });
    }
    void cleanup() {
        // The notifier works over the config of _settings, which init() replaces while making the
        // next one, so it must be gone by then.
        _players.reset();
        _api.reset();
        _server.reset();
    }

    void theChosenSourceIsStreamed_data() {
        QTest::addColumn<QString>("asked");
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("container");
        QTest::newRow("none asked: the first") << ""
                                               << "ms-1"
                                               << "&Container=mkv";
        // The reply gives ms-2 no container, so the address is expected to lack the Container
        // parameter altogether instead of carrying an empty one.
        QTest::newRow("the second") << "ms-2"
                                    << "ms-2"
                                    << "";
    }
    void theChosenSourceIsStreamed() {
        QFETCH(QString, asked);
        QFETCH(QString, source);
        QFETCH(QString, container);
        _server->on("POST", "/emby/Items/{itemId}/PlaybackInfo")
            .reply(200, Json{{"MediaSources", Json::array({{{"Id", "ms-1"}, {"Container", "mkv"}},
                                                           {{"Id", "ms-2"}}})}});
        // An empty cell stands for "no source asked" and becomes nullopt; an empty id is not
        // passed on.
        launch(asked.isEmpty() ? std::nullopt : std::optional<QString>(asked));
        QCOMPARE(_server->requestsTo("/emby/Items/item-1/PlaybackInfo").size(), 1);
        QCOMPARE(_started.size(), 1);
        QCOMPARE(_started.first().size(), 2);
        QCOMPARE(_started.first().first(), QStringLiteral("--fs"));
        QCOMPARE(_started.first().at(1),
                 _server->url() + "/Videos/item-1/stream?Static=true&MediaSourceId=" + source +
                     "&DeviceId=device-1" + container + "&api_key=token-1");
    }

    void failuresAreOnlyLogged_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("logged");
        QTest::newRow("no source") << 200 << "未找到可播放的媒体源";
        QTest::newRow("the server refuses") << 500 << "外部播放器启动失败";
    }
    void failuresAreOnlyLogged() {
        QFETCH(int, status);
        QFETCH(QString, logged);
        // Both rows send the same empty source list and differ in the status alone, so the status
        // decides which of the two messages is logged.
        _server->on("POST", "/emby/Items/{itemId}/PlaybackInfo")
            .reply(status, Json{{"MediaSources", Json::array()}});
        // The capture has to exist before the launch, or the line would be written unseen.
        LogCapture log;
        launch();
        QVERIFY(_started.isEmpty());
        QCOMPARE(log.linesContaining(logged).size(), 1);
    }
};

ZIRV_TEST_MAIN(TestExternalPlayerLaunch)
#include "tst_external_player_launch.moc"

#include <QDir>
#include <QDeadlineTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalSocket>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <optional>

#include "support/fake_emby_socket.h"
#include "support/fake_stream_routes.h"
#include "support/media_clip.h"
#include "support/private_display.h"
#include "support/test_main.h"
#include "support/test_support.h"
#include "support/tour_server.h"

// The real app on a private X server, against the tour's fake server: it
// starts, a user signs in on the login page and plays a movie, and the app
// quits. Everything it wrote in its data folder is then the user's only.
class TestPrivateFiles : public QObject {
    Q_OBJECT

    // The app's automation channel: one JSON command a line, one reply a line.
    class Channel {
    public:
        bool connect(const QString& path, const QProcess& app) {
            for (int i = 0; i < 300 && app.state() == QProcess::Running; ++i) {
                _socket.connectToServer(path);
                if (_socket.waitForConnected(200))
                    return true;
                _socket.abort();
                QTest::qWait(100);
            }
            return false;
        }

        // The reply, or none when the app refused the command or did not answer.
        std::optional<QJsonObject> send(const QJsonObject& command) {
            _socket.write(QJsonDocument(command).toJson(QJsonDocument::Compact) + '\n');
            _socket.flush();
            // The fake server runs in this process: its event loop turns while we wait.
            const int timeout = command.value(QLatin1String("timeoutMs")).toInt(10000) + 30000;
            QDeadlineTimer deadline(timeout);
            while (!_socket.canReadLine()) {
                if (deadline.hasExpired() || _socket.state() != QLocalSocket::ConnectedState)
                    return std::nullopt;
                QTest::qWait(20);
            }
            const QJsonObject reply = QJsonDocument::fromJson(_socket.readLine()).object();
            if (!reply.value(QLatin1String("ok")).toBool()) {
                qWarning() << "refused:" << command << reply;
                return std::nullopt;
            }
            return reply;
        }

        // Asks for the property until it has `value`; false when it does not
        // within `timeoutMs`.
        bool waitForProperty(const char* objectName, const char* name, const QJsonValue& value,
                             int timeoutMs = 30000) {
            const QJsonObject ask{{"cmd", "property"}, {"objectName", objectName}, {"name", name}};
            QDeadlineTimer deadline(timeoutMs);
            while (!deadline.hasExpired()) {
                const std::optional<QJsonObject> reply = send(ask);
                if (reply && reply->value(QLatin1String("value")) == value)
                    return true;
                QTest::qWait(20);
            }
            return false;
        }

    private:
        QLocalSocket _socket;
    };

    static QJsonObject wait(const char* objectName) {
        return {{"cmd", "wait"}, {"objectName", objectName}, {"timeoutMs", 30000}};
    }
    static QJsonObject click(const char* objectName) {
        return {{"cmd", "click"}, {"objectName", objectName}};
    }

private Q_SLOTS:
    void aSignInAndAPlaybackLeaveOnlyPrivateFiles() {
        QTemporaryDir tmp;
        QVERIFY(tmp.isValid());
        const QString clip = tmp.filePath("clip.mkv");
        QString error;
        QVERIFY2(media_clip::make(clip, {}, &error), qPrintable(error));

        PrivateDisplay display;
        QVERIFY2(display.start(&error), qPrintable(error));

        FakeEmbyServer server;
        tour::TourLibrary::Trouble trouble;
        trouble.clipStreams = true;
        tour::TourLibrary::install(tour::TourLibrary::builtIn(), server, trouble);
        fake_stream::serveStaticStream(server, clip);
        FakeEmbySocket socket;
        socket.attachTo(server);

        for (const char* sub : {"home", "config", "data", "runtime", "tmp"})
            QVERIFY(QDir(tmp.path()).mkpath(sub));
        QFile::setPermissions(tmp.filePath("runtime"),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"APPDATA", "WAYLAND_DISPLAY", "XAUTHORITY"})
            env.remove(name);
        // Test mode: a fresh data folder under TMPDIR, and playback in this window.
        env.insert("ZIRV_TEST_MODE", "true");
        env.insert("DISPLAY", display.name());
        env.insert("QT_QPA_PLATFORM", "xcb");
        env.insert("LIBGL_ALWAYS_SOFTWARE", "1");
        env.insert("HOME", tmp.filePath("home"));
        env.insert("XDG_CONFIG_HOME", tmp.filePath("config"));
        env.insert("XDG_DATA_HOME", tmp.filePath("data"));
        env.insert("XDG_RUNTIME_DIR", tmp.filePath("runtime"));
        env.insert("TMPDIR", tmp.filePath("tmp"));
        env.insert("ZIRV_AUTOMATION", tmp.filePath("runtime/automation"));

        QProcess app;
        app.setProcessEnvironment(env);
        app.setProcessChannelMode(QProcess::MergedChannels);
        app.setStandardOutputFile(tmp.filePath("zirv.log"));
        app.setStandardInputFile(QProcess::nullDevice());
        app.start(QStringLiteral(ZIRV_EXECUTABLE), QStringList());
        QVERIFY(app.waitForStarted());
        auto end = qScopeGuard([&] {
            if (app.state() != QProcess::NotRunning) {
                app.kill();
                app.waitForFinished();
            }
        });

        Channel channel;
        QVERIFY(channel.connect(tmp.filePath("runtime/automation"), app));
        const QList<QJsonObject> steps{
            wait("loginPage"),
            click("serverAddressField"),
            {{"cmd", "type"}, {"text", server.origin()}},
            click("primaryButton"),
            wait("userCard2"),
            click("userCard2"),
            wait("homePage"),
            // The home rows show once the sign-in has finished its work.
            wait("resumeSectionCard0"),
            {{"cmd", "push"}, {"qml", "import Zirv\nDetailRoute { itemId: \"1001\" }\n"}},
            wait("detailPlayButton"),
            // The page has its item and versions (and has come to rest) once these show.
            wait("mediaSourceCapsule"),
            wait("subtitleCapsule"),
        };
        for (const QJsonObject& step : steps) {
            if (!channel.send(step)) {
                QFile log(tmp.filePath("zirv.log"));
                log.open(QIODevice::ReadOnly);
                QFAIL(qPrintable(QString::fromUtf8(QJsonDocument(step).toJson() + log.readAll().right(6000))));
            }
        }
        // A click while the page still slides in misses the button.
        QVERIFY(channel.waitForProperty("rootNavigator", "busy", false));
        QVERIFY(channel.send(click("detailPlayButton")));
        QVERIFY(channel.send(wait("playerPage")));
        QTRY_VERIFY_WITH_TIMEOUT(server.lastRequest("/emby/Sessions/Playing").has_value(), 20000);
        QVERIFY(server.lastRequest("/emby/Users/AuthenticateByName").has_value());
        channel.send({{"cmd", "quit"}});
        QTRY_VERIFY_WITH_TIMEOUT(app.state() == QProcess::NotRunning, 30000);

        const QStringList roots = QDir(tmp.filePath("tmp")).entryList({"zirv_test_*"}, QDir::Dirs);
        QCOMPARE(roots.size(), 1);
        const QString root = tmp.filePath("tmp/" + roots[0]);
        int files = 0;
        const QStringList open = zirv_test::pathsOpenToOthers(root, &files);
        QVERIFY2(open.isEmpty(), qPrintable(open.join('\n')));
        // What the session wrote: settings, the database, the day's log, cached images.
        for (const char* folder : {"config", "db", "logs", "cache"})
            QVERIFY2(!QDir(root + "/" + folder).isEmpty(QDir::Files), folder);
        QVERIFY(QFileInfo::exists(root + "/db/zirv_cache.sqlite"));
        QVERIFY(files >= 6);
    }
};

ZIRV_TEST_GUI_MAIN(TestPrivateFiles)
#include "tst_private_files.moc"

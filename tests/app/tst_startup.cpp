#include <QDate>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>

#include "core/cache/app_database.h"
#include "core/cache/blocking_wait.h"
#include "support/media_clip.h"
#include "support/test_main.h"
#include "support/test_support.h"

// Runs the real executable headless, with the switch that ends it right after
// start-up, and looks at what it left in its data folder.
class TestStartup : public QObject {
    Q_OBJECT

    struct Run {
        int exitCode = -1;
        QString output;
    };

    static Run start(const QProcessEnvironment& env, QStringList arguments = {}) {
        QProcess p;
        p.setProcessEnvironment(env);
        p.setProcessChannelMode(QProcess::MergedChannels);
        arguments.prepend(QStringLiteral("--quit-after-startup"));
        p.start(QStringLiteral(ZIRV_EXECUTABLE), arguments);
        if (!p.waitForFinished(60000)) {
            p.kill();
            p.waitForFinished();
        }
        return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
                QString::fromUtf8(p.readAll())};
    }

    // The processes that run with `appData` as their data root.
    static QList<pid_t> processesOf(const QString& appData) {
        const QByteArray mark = "APPDATA=" + appData.toUtf8();
        QList<pid_t> found;
        for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
            bool number = false;
            const pid_t pid = pid_t(entry.toInt(&number));
            if (!number || pid == getpid())
                continue;
            QFile environ(QStringLiteral("/proc/") + entry + QStringLiteral("/environ"));
            if (environ.open(QIODevice::ReadOnly) && environ.readAll().split('\0').contains(mark))
                found.append(pid);
        }
        return found;
    }

    // Ends every process of `appData`: the windows a main window started on
    // its own (a player window for a file it was handed) outlive it by
    // design, and a test must not leave them running.
    static void endProcessesOf(const QString& appData) {
        const QList<pid_t> found = processesOf(appData);
        for (const pid_t pid : found)
            ::kill(pid, SIGTERM);
        for (const pid_t pid : found) {
            for (int i = 0; i < 100 && running(pid); ++i)
                QTest::qWait(50);
            if (running(pid))
                ::kill(pid, SIGKILL);
        }
    }
    // Not ended yet. A window whose parent went before it ends as a zombie of
    // the system's first process, which may take its time to reap it.
    static bool running(pid_t pid) {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly))
            return false;
        // "pid (name) state ...": the name may hold spaces and parentheses.
        const QByteArray line = stat.readAll();
        const qsizetype end = line.lastIndexOf(')');
        return end < 0 || line.mid(end + 2, 1) != "Z";
    }

    static QProcessEnvironment baseEnvironment(const QString& tmp) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("TMPDIR", tmp);
        env.insert("XDG_RUNTIME_DIR", tmp);
        env.remove("APPDATA");
        env.remove("ZIRV_TEST_MODE");
        return env;
    }

    // A database file in the data root of `appData`, with `breakage` run on it.
    static QString seedDatabase(const QString& appData, const QString& breakage) {
        const QString file = appData + "/zirv/db/zirv_cache.sqlite";
        AppDatabase seed(nullptr, file);
        cache::blockingWait(seed.customStatement(QStringLiteral("SELECT 1")));
        cache::blockingWait(seed.customStatement(breakage));
        return file;
    }

    // The one daily log file of a data root.
    static QString logText(const QString& root) {
        const QStringList logs = QDir(root + "/logs").entryList({"zirv.*.log"}, QDir::Files);
        if (logs.size() != 1)
            return QString();
        static const QRegularExpression name(QStringLiteral(R"re(^zirv\.\d+-\d\d-\d\d\.log$)re"));
        if (!name.match(logs[0]).hasMatch())
            return QString();
        QFile f(root + "/logs/" + logs[0]);
        if (!f.open(QIODevice::ReadOnly))
            return QString();
        return QString::fromUtf8(f.readAll());
    }

private Q_SLOTS:
    void testModeGivesEachStartAFreshFolder() {
        QTemporaryDir tmp;
        QProcessEnvironment env = baseEnvironment(tmp.path());
        env.insert("ZIRV_TEST_MODE", "true");

        for (int i = 0; i < 2; ++i) {
            const Run run = start(env);
            QVERIFY2(run.exitCode == 0, qPrintable(run.output));
        }
        const QStringList roots = QDir(tmp.path()).entryList({"zirv_test_*"}, QDir::Dirs);
        QCOMPARE(roots.size(), 2);

        static const QRegularExpression started(
            QStringLiteral(
                R"re(^\d+-\d\d-\d\d \d\d:\d\d:\d\d\.\d\d\d \[info \] \[General\] App started$)re"),
            QRegularExpression::MultilineOption);
        for (const QString& name : roots) {
            const QString root = tmp.path() + "/" + name;
            for (const char* sub : {"logs", "db", "cache", "backdrops", "config", "temp"})
                QVERIFY2(QFileInfo(root + "/" + sub).isDir(), sub);
            const QString log = logText(root);
            QVERIFY2(started.match(log).hasMatch(), qPrintable(log));
            QCOMPARE(log.count(QStringLiteral("App started")), 1);
            // The settings loaded cleanly: no settings message; the only change a first
            // start makes is the cache format stamp.
            QVERIFY2(!log.contains(QStringLiteral("settings.json")), qPrintable(log));
            QVERIFY(!log.contains(QStringLiteral("Uncaught error in zone")));
            QFile settings(root + "/config/settings.json");
            QVERIFY(settings.open(QIODevice::ReadOnly));
            QCOMPARE(settings.readAll(), QByteArray("{\n  \"cache_format_version\": 4\n}"));
        }
    }

    // A first start in the main window: every step's line, in the order of
    // the steps, and the cache emptied once for its missing format stamp.
    void theMainWindowLogsItsStepsInOrder() {
        QTemporaryDir appData;
        QProcessEnvironment env = baseEnvironment(appData.path());
        env.insert("APPDATA", appData.path());
        const Run run = start(env);
        QVERIFY2(run.exitCode == 0, qPrintable(run.output));
        const QString log = logText(appData.path() + "/zirv");
        qsizetype at = -1;
        for (const char* line :
             {"[info ] [General] App started", "[info ] [General] ZirvConfig initialized",
              "[info ] [General] DanmakuSettings initialized",
              "[info ] [General] WindowFacility initialized",
              "[info ] [General] libmpv initialized",
              "[info ] [General] AppShortcutManager initialized",
              "[info ] [General] Database initialized", "[info ] [General] AuthStorage initialized",
              "[info ] [General] EmbyApi version initialized",
              "[info ] [General] 缓存格式更新: 0 -> 4，已清空"}) {
            const qsizetype next = log.indexOf(QString::fromUtf8(line));
            QVERIFY2(next > at, qPrintable(QString::fromUtf8(line) + "\n" + log));
            at = next;
        }
        QCOMPARE(log.count(QStringLiteral("缓存格式更新")), 1);
        QVERIFY(!log.contains(QStringLiteral("[error]")));

        // The stamp is there now: a second start leaves the cache alone.
        const Run again = start(env);
        QVERIFY2(again.exitCode == 0, qPrintable(again.output));
        QCOMPARE(logText(appData.path() + "/zirv").count(QStringLiteral("缓存格式更新")), 1);
    }

    // A player window: its lines go to standard output (the parent copies
    // them), it writes no log file of its own, and a database that cannot be
    // opened does not stop it before the account storage step (which then
    // cannot read this file either, and that stops every window).
    void aPlayerWindowGoesOnWithoutItsDatabase() {
        QTemporaryDir appData;
        seedDatabase(appData.path(), QStringLiteral("PRAGMA user_version = 10"));
        QProcessEnvironment env = baseEnvironment(appData.path());
        env.insert("APPDATA", appData.path());
        const Run run = start(env, {QStringLiteral("--player"),
                                    QStringLiteral(R"({"itemId":"it-7","isRemotePlayed":false})")});
        QCOMPARE(run.exitCode, 1);
        qsizetype at = -1;
        for (const char* line : {"[info ] [General] App started",
                                 "[info ] [Player] [PlayerWindow] 播放器引擎启动: it-7",
                                 "[info ] [General] ZirvConfig initialized",
                                 "[error] [General] Database init failed | ",
                                 "[error] [General] AuthStorage init failed | "}) {
            const qsizetype next = run.output.indexOf(QString::fromUtf8(line));
            QVERIFY2(next > at, qPrintable(QString::fromUtf8(line) + "\n" + run.output));
            at = next;
        }
        QVERIFY(!run.output.contains(QStringLiteral("Database initialized")));
        QVERIFY(QDir(appData.path() + "/zirv/logs").entryList({"zirv.*.log"}).isEmpty());
    }

    // The same database stops the main window.
    void theMainWindowStopsWithoutItsDatabase() {
        QTemporaryDir appData;
        seedDatabase(appData.path(), QStringLiteral("PRAGMA user_version = 10"));
        QProcessEnvironment env = baseEnvironment(appData.path());
        env.insert("APPDATA", appData.path());
        const Run run = start(env);
        QCOMPARE(run.exitCode, 1);
        const QString log = logText(appData.path() + "/zirv");
        QVERIFY2(log.contains(QStringLiteral("[error] [General] Database init failed | ")),
                 qPrintable(log));
        QVERIFY(!log.contains(QStringLiteral("AuthStorage init")));
    }

    // A local-file window keeps a log file of its own; a "--player" value that
    // is not JSON is only a warning, and the file still decides the mode.
    void aLocalFileWindowNamesItsFile() {
        QTemporaryDir appData;
        const QString video = appData.filePath(QStringLiteral("clip.MKV"));
        QFile f(video);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        QProcessEnvironment env = baseEnvironment(appData.path());
        env.insert("APPDATA", appData.path());
        const Run run = start(env, {video});
        QVERIFY2(run.exitCode == 0, qPrintable(run.output));
        const QString log = logText(appData.path() + "/zirv");
        QVERIFY2(log.contains(QStringLiteral("[info ] [Player] [PlayerWindow] 播放器引擎启动: ") +
                              video),
                 qPrintable(log));
    }

    // A player window for another server's item: the token comes on standard
    // input; neither it nor the launch record ever reaches a log line.
    void aPlayerWindowOfAnotherServerLogsNoToken() {
        QTemporaryDir appData;
        QProcessEnvironment env = baseEnvironment(appData.path());
        env.insert("APPDATA", appData.path());
        QProcess p;
        p.setProcessEnvironment(env);
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(QStringLiteral(ZIRV_EXECUTABLE),
                {QStringLiteral("--quit-after-startup"), QStringLiteral("--player"),
                 QStringLiteral(R"({"itemId":"it-8","startPositionTicks":null,"seriesId":null,)"
                                R"("seasonNumber":null,"episodeNumber":null,"mediaSourceId":null,)"
                                R"("subtitleStreamIndex":null,"isRemotePlayed":false,)"
                                R"("serverUrl":"http://127.0.0.1:9/emby","accessToken":null,)"
                                R"("userId":"user-8","localFilePath":null})")});
        QVERIFY(p.waitForStarted());
        p.write("tok-NEVER-LOGGED-8\n");
        p.closeWriteChannel();
        QVERIFY(p.waitForFinished(60000));
        const QString output = QString::fromUtf8(p.readAll());
        QCOMPARE(p.exitCode(), 0);
        QVERIFY2(
            output.contains(QStringLiteral("[info ] [Player] [PlayerWindow] 播放器引擎启动: it-8")),
            qPrintable(output));
        for (const char* leak : {"tok-NEVER-LOGGED-8", "127.0.0.1:9", "\"itemId\"", "\"userId\""})
            QVERIFY2(!output.contains(QString::fromUtf8(leak)), leak);
        // The page opens the item on that server: the user id shows only in
        // the paths of its requests (/Users/user-8/...), as every client's.
        QString paths = output;
        paths.remove(QStringLiteral("/Users/user-8/"));
        QVERIFY2(!paths.contains(QStringLiteral("user-8")), qPrintable(output));
    }

    // A local-file window plays its file on an engine of its own and leaves
    // no cache folder behind when it ends.
    void aLocalFileWindowLeavesNoCacheFolder() {
        QTemporaryDir appData;
        const QString video = appData.filePath(QStringLiteral("clip.mkv"));
        QString error;
        QVERIFY2(media_clip::make(video, {.seconds = 2, .subtitles = false}, &error),
                 qPrintable(error));
        QProcessEnvironment env = baseEnvironment(appData.path());
        env.insert("APPDATA", appData.path());
        const Run run = start(env, {video});
        QVERIFY2(run.exitCode == 0, qPrintable(run.output));
        QVERIFY(QFileInfo(appData.path() + "/zirv/temp").isDir());
        QCOMPARE(QDir(appData.path() + "/zirv/temp").entryList({"player-cache-*"}, QDir::Dirs),
                 QStringList{});
        QVERIFY(!logText(appData.path() + "/zirv").contains(QStringLiteral("Uncaught error")));
    }

    // A file the system opens while a main window runs goes to that window:
    // the second process hands it over and ends at once.
    void aSecondProcessHandsItsFileToTheMainWindow() {
        QTemporaryDir appData;
        const QString video = appData.filePath(QStringLiteral("film.mp4"));
        QFile f(video);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        QProcessEnvironment env = baseEnvironment(appData.path());
        env.insert("APPDATA", appData.path());
        QProcess main;
        main.setProcessEnvironment(env);
        main.setProcessChannelMode(QProcess::MergedChannels);
        main.start(QStringLiteral(ZIRV_EXECUTABLE), QStringList{});
        QVERIFY(main.waitForStarted());
        const QString logs = appData.path() + "/zirv";
        // The main window serves the channel once its root view is up.
        QTRY_VERIFY_WITH_TIMEOUT(
            QFileInfo::exists(appData.path() + QStringLiteral("/zirv.open_file")), 20000);

        QProcess second;
        second.setProcessEnvironment(env);
        second.start(QStringLiteral(ZIRV_EXECUTABLE), {video});
        QVERIFY(second.waitForFinished(20000));
        QCOMPARE(second.exitCode(), 0);
        QTRY_VERIFY_WITH_TIMEOUT(
            logText(logs).contains(
                QStringLiteral("[info ] [Player] [OpenFile] 系统打开本地文件: ") + video),
            10000);
        // The second process never made a window of its own: one "App started".
        QCOMPARE(logText(logs).count(QStringLiteral("App started")), 1);
        // The main window opened the file in a player window of its own.
        QTRY_VERIFY_WITH_TIMEOUT(processesOf(appData.path()).size() >= 2, 10000);
        main.terminate();
        if (!main.waitForFinished(10000)) {
            main.kill();
            main.waitForFinished();
        }
        endProcessesOf(appData.path());
    }

    // A profile of an older build, folders 0755 and files 0644: the start-up
    // closes the folders, and every file it writes or opens becomes 0600.
    void aProfileOpenToOthersIsClosed() {
        QTemporaryDir appData;
        const QString root = appData.path() + "/zirv";
        const QString database = seedDatabase(appData.path(), QStringLiteral("SELECT 1"));
        QVERIFY(QDir().mkpath(root + "/config"));
        QVERIFY(QDir().mkpath(root + "/logs"));
        const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
        const QString log = root + "/logs/zirv." + today + ".log";
        const QString settings = root + "/config/settings.json";
        for (const QString& path : {settings, QString(settings + ".bak"), log}) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(path.endsWith(".log") ? "" : "{\n  \"layout_mode\": \"tv\"\n}");
        }
        const auto shared = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther;
        const auto sharedFolder = shared | QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther;
        QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            QVERIFY(QFile::setPermissions(path, it.fileInfo().isDir() ? sharedFolder : shared));
        }
        QVERIFY(QFile::setPermissions(root, sharedFolder));
        QVERIFY(!zirv_test::pathsOpenToOthers(root).isEmpty());

        QProcessEnvironment env = baseEnvironment(appData.path());
        env.insert("APPDATA", appData.path());
        const Run run = start(env);
        QVERIFY2(run.exitCode == 0, qPrintable(run.output));
        int files = 0;
        const QStringList open = zirv_test::pathsOpenToOthers(root, &files);
        QVERIFY2(open.isEmpty(), qPrintable(open.join('\n')));
        QVERIFY(QFileInfo::exists(database));
        QVERIFY2(logText(root).contains(QStringLiteral("App started")), qPrintable(run.output));
        QVERIFY(files >= 4);
    }

    void aGoodSettingsFileIsLoadedAndLeftAlone() {
        QTemporaryDir appData;
        const QString config = appData.path() + "/zirv/config";
        QVERIFY(QDir().mkpath(config));
        const QByteArray good =
            "{\n  \"layout_mode\": \"tv\",\n  \"playback_speed\": 1.0,\n  "
            "\"cache_format_version\": 4\n}";
        QFile f(config + "/settings.json");
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(good);
        f.close();

        QProcessEnvironment env = baseEnvironment(appData.path());
        env.insert("APPDATA", appData.path());
        const Run run = start(env);
        QVERIFY2(run.exitCode == 0, qPrintable(run.output));
        const QString log = logText(appData.path() + "/zirv");
        QVERIFY2(log.contains(QStringLiteral("[info ] [General] App started")), qPrintable(log));
        QVERIFY2(!log.contains(QStringLiteral("settings.json")), qPrintable(log));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), good);
    }

    void aBrokenSettingsFileIsRestoredFromItsBackup() {
        QTemporaryDir appData;
        const QString config = appData.path() + "/zirv/config";
        QVERIFY(QDir().mkpath(config));
        QFile broken(config + "/settings.json");
        QVERIFY(broken.open(QIODevice::WriteOnly));
        broken.write("{\"layout_mode\": \"tv\",,");
        broken.close();
        QFile backup(config + "/settings.json.bak");
        QVERIFY(backup.open(QIODevice::WriteOnly));
        backup.write("{\"layout_mode\":\"tv\",\"playback_speed\":1.5,\"cache_format_version\":4}");
        backup.close();

        QProcessEnvironment env = baseEnvironment(appData.path());
        env.insert("APPDATA", appData.path());
        const Run run = start(env);
        QVERIFY2(run.exitCode == 0, qPrintable(run.output));

        QVERIFY(broken.open(QIODevice::ReadOnly));
        QCOMPARE(broken.readAll(),
                 QByteArray("{\n  \"layout_mode\": \"tv\",\n  \"playback_speed\": 1.5,\n"
                            "  \"cache_format_version\": 4\n}"));

        const QString log = logText(appData.path() + "/zirv");
        const qsizetype startedAt = log.indexOf(QStringLiteral("[info ] [General] App started"));
        const qsizetype parseAt = log.indexOf(
            QStringLiteral("[error] [Storage] settings.json 解析失败，尝试备份恢复 | "));
        const qsizetype restoredAt =
            log.indexOf(QStringLiteral("[info ] [Storage] settings.json 已从 .bak 恢复\n"));
        QVERIFY2(startedAt >= 0 && parseAt > startedAt && restoredAt > parseAt, qPrintable(log));
        QVERIFY(!log.contains(QStringLiteral("备份恢复失败")));
    }

    // A database that opens but whose accounts cannot be read ends start-up; so does a
    // database of a newer build, which is left as it is.
    void aFailedDatabaseStepEndsStartUp_data() {
        QTest::addColumn<QString>("breakage");  // SQL run on a fresh file
        QTest::addColumn<QString>("logged");
        QTest::newRow("accounts unreadable") << "DROP TABLE auth_data"
                                             << "[error] [General] AuthStorage init failed | ";
        QTest::newRow("newer file") << "PRAGMA user_version = 10"
                                    << "[error] [General] Database init failed | ";
    }
    void aFailedDatabaseStepEndsStartUp() {
        QFETCH(QString, breakage);
        QFETCH(QString, logged);
        QTemporaryDir appData;
        const QString file = seedDatabase(appData.path(), breakage);
        QFile db(file);
        QVERIFY(db.open(QIODevice::ReadOnly));
        const QByteArray before = db.readAll();
        db.close();

        QProcessEnvironment env = baseEnvironment(appData.path());
        env.insert("APPDATA", appData.path());
        const Run run = start(env);
        QCOMPARE(run.exitCode, 1);
        const QString log = logText(appData.path() + "/zirv");
        QVERIFY2(log.contains(logged), qPrintable(log));
        QVERIFY2(log.contains(QStringLiteral("[error] [General] Uncaught error in zone | ")),
                 qPrintable(log));
        if (breakage.startsWith(u"PRAGMA")) {
            QVERIFY(db.open(QIODevice::ReadOnly));
            QCOMPARE(db.readAll(), before);
        }
    }

    // A comment setting of another type (a hand edit, another build) reads
    // as its default with a warning; the start goes on.
    void aMistypedCommentSettingDoesNotStopTheStart() {
        QTemporaryDir appData;
        const QString root = appData.path() + "/zirv";
        QVERIFY(QDir().mkpath(root + "/config"));
        QFile settings(root + "/config/settings.json");
        QVERIFY(settings.open(QIODevice::WriteOnly));
        settings.write(R"({"danmaku_enabled": "yes", "danmaku_duration": 8})");
        settings.close();
        QProcessEnvironment env = baseEnvironment(appData.path());
        env.insert("APPDATA", appData.path());
        const Run run = start(env);
        QVERIFY2(run.exitCode == 0, qPrintable(run.output));
        const QString log = logText(root);
        const qsizetype warned = log.indexOf(
            QStringLiteral("[warning] [Storage] 弹幕设置类型无效，使用默认值: danmaku_enabled"));
        QVERIFY2(warned >= 0, qPrintable(log));
        QVERIFY2(log.indexOf(QStringLiteral("[info ] [General] DanmakuSettings initialized")) >
                     warned,
                 qPrintable(log));
        QVERIFY(!log.contains(QStringLiteral("danmaku_duration")));
        QVERIFY(!log.contains(QStringLiteral("DanmakuSettings init failed")));
    }

    void aFailedStartUpStepIsLoggedAsAnUncaughtError() {
        QTemporaryDir runtime;
        // Test mode with a temporary "folder" that is a plain file: ZirvPaths.init fails.
        QFile notAFolder(runtime.filePath("file"));
        QVERIFY(notAFolder.open(QIODevice::WriteOnly));
        notAFolder.close();
        QProcessEnvironment env = baseEnvironment(notAFolder.fileName());
        env.insert("XDG_RUNTIME_DIR", runtime.path());
        env.insert("ZIRV_TEST_MODE", "true");
        const Run run = start(env);
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.output.contains(QStringLiteral("[error] [General] Uncaught error in zone | ")),
                 qPrintable(run.output));
        QVERIFY(!run.output.contains(QStringLiteral("App started")));
    }
};

ZIRV_TEST_MAIN(TestStartup)
#include "tst_startup.moc"

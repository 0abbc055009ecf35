/*
 * Checks which root folder ZirvPaths chooses and what it then creates on disk. The choice depends
 * on process-wide state: environment variables, the executable folder and one shared instance. A
 * test therefore sets these first and then calls freshInit, which drops the old instance and makes
 * init choose again. EnvGuard restores the variables when a test ends, cleanup resets the other
 * two, and the temporary roots stay on disk until the whole run is over. The last tests cover
 * ensureDirs, the step that makes the subfolders.
 */
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include "core/foundation/state_error.h"
#include "core/logging/app_logger.h"
#include "core/utils/zirv_paths.h"
#include "platform/data_folder.h"
#include "platform/executable.h"
#include "support/log_capture.h"
#include "support/test_main.h"

// Sets or removes environment variables for one test and puts them back afterwards.
class EnvGuard {
public:
    // Runs on every way out of a test, also when a failed QVERIFY returns early, so a changed
    // variable does not leak into the next test.
    ~EnvGuard() {
        for (auto it = _saved.cbegin(); it != _saved.cend(); ++it) {
            // No stored value means the variable did not exist before, so it is removed again.
            // Writing an empty value instead would leave it set.
            if (it.value().has_value())
                qputenv(it.key().constData(), *it.value());
            else
                qunsetenv(it.key().constData());
        }
    }
    void set(const char* name, const QByteArray& value) {
        remember(name);
        qputenv(name, value);
    }
    void unset(const char* name) {
        remember(name);
        qunsetenv(name);
    }

private:
    void remember(const char* name) {
        // Keeps the value from before the first change. When a test sets TMPDIR twice, the second
        // call returns here; otherwise the first test value would be put back as if it were the
        // original.
        if (_saved.contains(name))
            return;
        // qgetenv gives an empty array both for an unset and for an empty variable, so the
        // separate check is what tells the two apart.
        _saved.insert(
            name, qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt);
    }
    QMap<QByteArray, std::optional<QByteArray>> _saved;
};

class TestZirvPaths : public QObject {
    Q_OBJECT
private:
    QStringList _createdRoots;

    // Drops the current instance so that init reads the environment and the marker anew.
    // References from an earlier call must not be used after this one; tests that need an old root
    // copy the string.
    ZirvPaths& freshInit() {
        ZirvPaths::resetForTesting();
        ZirvPaths& p = ZirvPaths::init();
        // Notes only roots with the test-mode prefix. cleanupTestCase deletes what is listed here
        // with all its contents, so a base such as the one under /home/someone must not get in.
        if (QFileInfo(p.base()).fileName().startsWith(QLatin1String("zirv_test_")))
            _createdRoots << p.base();
        return p;
    }

private Q_SLOTS:
    // Runs after each test function, also a failed one, so that an executable folder or an
    // instance set up by one test is not met by the next.
    void cleanup() {
        platform::setExecutableDirForTesting(QString());
        ZirvPaths::resetForTesting();
    }
    void cleanupTestCase() {
        for (const QString& root : _createdRoots)
            QDir(root).removeRecursively();
    }

    void instanceBeforeInitRaisesTheStateError() {
        ZirvPaths::resetForTesting();
        QVERIFY(!ZirvPaths::isInitialized());
        try {
            ZirvPaths::instance();
            QFAIL("no state error");
        } catch (const StateError& e) {
            QCOMPARE(QString::fromUtf8(e.what()),
                     QStringLiteral("ZirvPaths not initialized. Call ZirvPaths.init() first."));
        }
    }

    void testModeGivesAFreshFolderPerStartEvenWithAnEmptyValue() {
        EnvGuard env;
        env.set("ZIRV_TEST_MODE", "");
        const QString first = freshInit().base();
        const QString second = freshInit().base();
        QVERIFY(first != second);
        for (const QString& root : {first, second}) {
            QVERIFY(QFileInfo(root).fileName().startsWith(QLatin1String("zirv_test_")));
            // absolutePath of the root is its parent, so this says that the root lies directly in
            // the temporary folder.
            QCOMPARE(QFileInfo(root).absolutePath(),
                     QFileInfo(QDir::tempPath()).absoluteFilePath());
            QVERIFY(
                QFileInfo(root).isDir());  // the test-mode folder is the only thing init creates
            // In test mode the base is the temporary folder itself, while the portable and APPDATA
            // cases below append "/zirv".
            QVERIFY(!QFileInfo::exists(root + QStringLiteral("/zirv")));
        }
    }

    void testModeFailsWhenTheTemporaryFolderCannotTakeTheRoot() {
        // Must be made before TMPDIR changes, because QTemporaryDir creates its folder under that
        // same temporary path.
        QTemporaryDir dir;
        QFile notAFolder(dir.filePath("file"));
        QVERIFY(notAFolder.open(QIODevice::WriteOnly));
        notAFolder.close();
        EnvGuard env;
        env.set("ZIRV_TEST_MODE", "true");
        // Two ways to fail: the temporary path is a plain file, or it does not exist.
        for (const QString& tmp : {notAFolder.fileName(), dir.filePath("missing")}) {
            env.set("TMPDIR", tmp.toUtf8());
            ZirvPaths::resetForTesting();
            QVERIFY_THROWS_EXCEPTION(std::runtime_error, ZirvPaths::init());
            // A failed init must leave no half-made instance behind, so a later call can try
            // again.
            QVERIFY(!ZirvPaths::isInitialized());
        }
    }

    void gettersJoinTheFixedNames() {
        ZirvPaths& p = freshInit();
        const QString b = p.base();
        QCOMPARE(p.logs(), b + "/logs");
        QCOMPARE(p.db(), b + "/db");
        QCOMPARE(p.cache(), b + "/cache");
        QCOMPARE(p.backdrops(), b + "/backdrops");
        QCOMPARE(p.config(), b + "/config");
        QCOMPARE(p.temp(), b + "/temp");
        QCOMPARE(p.databaseFile(), b + "/db/zirv_cache.sqlite");
        QCOMPARE(p.configFile(), b + "/config/settings.json");
        QCOMPARE(&ZirvPaths::instance(), &p);
        QVERIFY(ZirvPaths::isInitialized());
    }

    void portableMarkerPutsTheRootBesideTheExecutable() {
        QTemporaryDir exeDir;
        platform::setExecutableDirForTesting(exeDir.path());
        // The marker is looked up on each call: the answer turns from false to true once the file
        // exists, with no reset between.
        QVERIFY(!ZirvPaths::isPortable());
        QFile marker(exeDir.filePath(".portable"));
        QVERIFY(marker.open(QIODevice::WriteOnly));
        marker.close();
        QVERIFY(ZirvPaths::isPortable());

        EnvGuard env;
        env.unset("ZIRV_TEST_MODE");
        // Gives init a second candidate, so the result shows that the marker beside the executable
        // beats APPDATA.
        env.set("APPDATA", "/somewhere/else");
        QCOMPARE(freshInit().configFile(), exeDir.path() + "/zirv/config/settings.json");
    }

    void appDataWinsWhenSet() {
        QTemporaryDir exeDir;  // no marker there
        platform::setExecutableDirForTesting(exeDir.path());
        QTemporaryDir appData;
        EnvGuard env;
        env.unset("ZIRV_TEST_MODE");
        env.set("APPDATA", appData.path().toUtf8());
        // A competing value: the expected path shows that APPDATA is asked before XDG_DATA_HOME.
        env.set("XDG_DATA_HOME", "/xdg/data");
        QCOMPARE(freshInit().configFile(), appData.path() + "/zirv/config/settings.json");
        QVERIFY(!QFileInfo::exists(appData.path() + "/zirv"));  // init creates nothing
    }

    void withoutAppDataTheXdgDataHomeIsTheBase() {
        EnvGuard env;
        env.unset("APPDATA");
        env.set("XDG_DATA_HOME", "/xdg/data");
        QCOMPARE(platform::dataFolderBase(), QStringLiteral("/xdg/data"));
        env.set("APPDATA", "");  // an empty APPDATA counts as unset
        QCOMPARE(platform::dataFolderBase(), QStringLiteral("/xdg/data"));

        // With neither APPDATA nor a usable XDG_DATA_HOME, the base is HOME plus "/.local/share".
        env.set("HOME", "/home/someone");
        env.unset("XDG_DATA_HOME");
        QCOMPARE(platform::dataFolderBase(), QStringLiteral("/home/someone/.local/share"));
        env.set("XDG_DATA_HOME", "relative/data");  // ignored, as the XDG rules say
        QCOMPARE(platform::dataFolderBase(), QStringLiteral("/home/someone/.local/share"));

        QTemporaryDir exeDir;
        platform::setExecutableDirForTesting(exeDir.path());
        env.unset("ZIRV_TEST_MODE");
        // Runs the HOME fallback through init as well. The new executable folder holds no marker,
        // so the base is the fallback plus "/zirv".
        ZirvPaths& p = freshInit();
        QCOMPARE(p.base(), QStringLiteral("/home/someone/.local/share/zirv"));
        QVERIFY(QFileInfo(p.base()).isAbsolute());
    }

    void secondInitReturnsTheFirstInstanceWithoutTestingAgain() {
        ZirvPaths& first = freshInit();
        const QString base = first.base();
        QTemporaryDir exeDir;
        // From here on the surroundings point to another root: a marker exists and test mode is
        // off. Since no reset happens, init must still hand back the same object with its old
        // base.
        platform::setExecutableDirForTesting(exeDir.path());
        QFile marker(exeDir.filePath(".portable"));
        QVERIFY(marker.open(QIODevice::WriteOnly));
        marker.close();
        EnvGuard env;
        env.unset("ZIRV_TEST_MODE");
        ZirvPaths& second = ZirvPaths::init();
        QCOMPARE(&second, &first);
        QCOMPARE(second.base(), base);
    }

    void executableDirIsTheResolvedFolderOfThisProgram() {
        // canonicalPath resolves symbolic links, so a program started through a link still gets
        // its real folder. The check needs the override from earlier tests to be gone, which
        // cleanup sees to.
        QCOMPARE(platform::executableDir(),
                 QFileInfo(QCoreApplication::applicationFilePath()).canonicalPath());
    }

    void ensureDirsCreatesTheSixFolders() {
        ZirvPaths& p = freshInit();
        p.ensureDirs();
        for (const QString& d : {p.logs(), p.db(), p.cache(), p.backdrops(), p.config(), p.temp()})
            QVERIFY2(QFileInfo(d).isDir(), qPrintable(d));
        p.ensureDirs();  // a second walk finds them all
    }

    void ensureDirsLogsAFailureAndGoesOn() {
        ZirvPaths& p = freshInit();
        QFile blocker(p.base() + "/cache");  // a plain file where a folder should be
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();

        // Begins just before the call under test, after the blocker is in place.
        LogCapture capture;
        p.ensureDirs();
        const QStringList errors = capture.linesContaining(QStringLiteral("创建数据目录失败"));
        // One blocked folder gives exactly one error line, and that line must name the path in
        // brackets.
        QCOMPARE(errors.size(), 1);
        QVERIFY2(errors[0].contains(QStringLiteral("[error] [Storage] 创建数据目录失败 [") +
                                    p.cache() + QStringLiteral("] | ")),
                 qPrintable(errors[0]));
        // The blocking file is left as it was, and the other five folders are still created.
        QVERIFY(QFileInfo(p.cache()).isFile());
        for (const QString& d : {p.logs(), p.db(), p.backdrops(), p.config(), p.temp()})
            QVERIFY2(QFileInfo(d).isDir(), qPrintable(d));
    }
};

ZIRV_TEST_MAIN(TestZirvPaths)
#include "tst_zirv_paths.moc"

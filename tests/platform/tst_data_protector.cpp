/*
 * Checks DataProtector, which seals strings with a 32-byte key kept in a file and opens them
 * again. The tests that seal work in their own temporary folder, where the first protect() makes
 * the key; neither constructing a protector nor calling unprotect() does. A second protector on
 * the same path stands for a later process. A value that cannot be opened comes back as nullopt,
 * while a damaged key file makes protect() throw. The last test only compares the default path
 * chosen from the environment.
 */
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

#include <latch>
#include <thread>
#include <vector>

#include "platform/data_protector.h"
#include "support/test_main.h"

namespace {

// The subfolder is not created here, so the protector has to make it. Different `sub` names give
// independent keys inside one temporary folder.
QString keyIn(const QTemporaryDir& dir, const QString& sub = QStringLiteral("keys")) {
    return dir.filePath(sub + QStringLiteral("/data_protection.key"));
}

// Keeps the permission bits and drops the file type. If stat() fails, the zeroed struct gives 0,
// which equals neither 0600 nor 0700, so a missing file fails the comparison.
mode_t modeOf(const QString& path) {
    struct stat st {};
    ::stat(QFile::encodeName(path).constData(), &st);
    return st.st_mode & 0777;
}

// Restores an environment variable when the test ends.
class EnvGuard {
public:
    // Whether the variable was set is kept apart from its value, because qgetenv() gives an empty
    // array both for an unset variable and for one set to nothing.
    explicit EnvGuard(const char* name) : _name(name), _was(qEnvironmentVariableIsSet(name)) {
        _value = qgetenv(name);
    }
    // Also runs when a failed QCOMPARE returns early from the test, so the changed environment
    // does not reach later tests.
    ~EnvGuard() {
        if (_was) {
            qputenv(_name, _value);
        } else {
            qunsetenv(_name);
        }
    }

private:
    // Only the pointer is kept, so the name must outlive the guard; the string literals used below
    // do.
    const char* _name;
    bool _was;
    QByteArray _value;
};

// What one sealing thread ended with.
struct Sealed {
    QString plain;
    QString text;
    // Empty on success. The threads only record what happened and the test's own thread checks it
    // after joining, since a failing QVERIFY returns just from the function it stands in.
    QString error;
};

}  // namespace

class TestDataProtector : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Two rows guard special cases: an empty string must come back as a present value, and a text
    // that already starts with the prefix must still be sealed like the others.
    void roundTrip_data() {
        QTest::addColumn<QString>("plain");
        QTest::newRow("token") << QStringLiteral("0123456789abcdef0123456789abcdef");
        QTest::newRow("empty") << QString();
        QTest::newRow("unicode") << QStringLiteral("пароль 密码 🔑");
        QTest::newRow("long") << QString(5000, QLatin1Char('x'));
        QTest::newRow("looks protected") << QStringLiteral("zdp1:abc");
    }
    void roundTrip() {
        QFETCH(QString, plain);
        QTemporaryDir dir;
        DataProtector protector(keyIn(dir));
        const QString sealed = protector.protect(plain);
        QVERIFY(DataProtector::isProtected(sealed));
        // An empty string is contained in every string, and a very short one could turn up in the
        // sealed text by chance.
        if (plain.size() >= 4) {
            QVERIFY(!sealed.contains(plain));
        }
        QCOMPARE(protector.unprotect(sealed), std::optional<QString>(plain));
        // A later process reads the same key from the file.
        DataProtector again(keyIn(dir));
        QCOMPARE(again.unprotect(sealed), std::optional<QString>(plain));
    }

    void sealingTwiceGivesDifferentTexts() {
        QTemporaryDir dir;
        DataProtector protector(keyIn(dir));
        // Equal inputs must not give equal outputs, or stored values would show which secrets are
        // the same.
        QVERIFY(protector.protect(QStringLiteral("t")) != protector.protect(QStringLiteral("t")));
    }

    void keyFileIsPrivate() {
        QTemporaryDir dir;
        const QString path = keyIn(dir);
        DataProtector protector(path);
        // Constructing the protector must leave the disk alone; the key appears with the protect()
        // call below.
        QVERIFY(!QFile::exists(path));
        protector.protect(QStringLiteral("secret"));
        QCOMPARE(QFileInfo(path).size(), 32);
        QCOMPARE(modeOf(path), mode_t(0600));
        QCOMPARE(modeOf(QFileInfo(path).absolutePath()), mode_t(0700));
        // No temporary file is left beside the key.
        QCOMPARE(QDir(QFileInfo(path).absolutePath()).entryList(QDir::Files).size(), 1);
    }

    void looseKeyFileIsTightened() {
        QTemporaryDir dir;
        const QString path = keyIn(dir);
        DataProtector first(path);
        const QString sealed = first.protect(QStringLiteral("secret"));
        ::chmod(QFile::encodeName(path).constData(), 0644);
        // The file is now 0644. Opening a value through a new protector must still work and must
        // also bring the mode back to 0600.
        DataProtector second(path);
        QCOMPARE(second.unprotect(sealed), std::optional<QString>(QStringLiteral("secret")));
        QCOMPARE(modeOf(path), mode_t(0600));
    }

    void unopenableValuesAreAbsent_data() {
        QTest::addColumn<QString>("text");
        QTest::newRow("plain") << QStringLiteral("0123456789abcdef");
        QTest::newRow("prefix only") << QStringLiteral("zdp1:");
        QTest::newRow("not base64") << QStringLiteral("zdp1:%%%%");
        // Twenty bytes are valid base64 after the right prefix, so this row gets past decoding and
        // fails on length alone.
        QTest::newRow("too short")
            << QStringLiteral("zdp1:") + QString::fromLatin1(QByteArray(20, 'a').toBase64());
        QTest::newRow("unknown version") << QStringLiteral("zdp9:AAAA");
    }
    void unopenableValuesAreAbsent() {
        QFETCH(QString, text);
        QTemporaryDir dir;
        DataProtector protector(keyIn(dir));
        // Without a key unprotect() gives nullopt as well, so a key must exist for the result to
        // say something about the text.
        protector.protect(QStringLiteral("make the key"));
        QCOMPARE(protector.unprotect(text), std::nullopt);
    }

    void tamperedValueIsAbsent() {
        QTemporaryDir dir;
        DataProtector protector(keyIn(dir));
        const QString sealed = protector.protect(QStringLiteral("secret"));
        // The first five characters are the prefix "zdp1:". The change is made on the decoded
        // bytes: flipping one bit of the last byte keeps the length and the encoding valid, so
        // only an integrity check can notice it.
        QByteArray box = QByteArray::fromBase64(sealed.mid(5).toLatin1());
        box[box.size() - 1] = char(box[box.size() - 1] ^ 0x01);
        const QString damaged = QStringLiteral("zdp1:") + QString::fromLatin1(box.toBase64());
        QCOMPARE(protector.unprotect(damaged), std::nullopt);
    }

    void valueOfAnotherKeyIsAbsent() {
        QTemporaryDir dir;
        DataProtector mine(keyIn(dir, QStringLiteral("mine")));
        DataProtector theirs(keyIn(dir, QStringLiteral("theirs")));
        const QString sealed = theirs.protect(QStringLiteral("secret"));
        // Gives this protector a key of its own, so the failure below comes from the wrong key and
        // not from a missing one.
        mine.protect(QStringLiteral("make my key"));
        QCOMPARE(mine.unprotect(sealed), std::nullopt);
    }

    void openingWithoutKeyCreatesNone() {
        QTemporaryDir dir;
        DataProtector other(keyIn(dir, QStringLiteral("other")));
        const QString sealed = other.protect(QStringLiteral("secret"));
        const QString path = keyIn(dir);
        DataProtector protector(path);
        // A newly made key could not open a value sealed earlier, so opening must leave the folder
        // without a key file.
        QCOMPARE(protector.unprotect(sealed), std::nullopt);
        QVERIFY(!QFile::exists(path));
    }

    void damagedKeyFileIsReportedAndKept() {
        QTemporaryDir dir;
        const QString path = keyIn(dir);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("short");
        file.close();
        DataProtector protector(path);
        // Five bytes are not a key. Replacing the file would make values sealed with an earlier
        // key unopenable for good, so the call must throw and leave the content as it was.
        QVERIFY_THROWS_EXCEPTION(DataProtectionError, protector.protect(QStringLiteral("secret")));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("short"));
    }

    // Threads (or processes) that seal their first value at the same time, before
    // any key exists: the key file is made once, and every value opens with the
    // key that ends up on disk.
    void concurrentFirstSealsShareOneKey_data() {
        QTest::addColumn<bool>("oneProtector");
        QTest::newRow("one protector, many threads") << true;
        QTest::newRow("a protector per thread, like processes") << false;
    }
    void concurrentFirstSealsShareOneKey() {
        QFETCH(bool, oneProtector);
        constexpr int kThreads = 16;
        constexpr int kValuesEach = 4;
        QTemporaryDir dir;
        const QString path = keyIn(dir);
        DataProtector shared(path);
        // Sized before the threads start: each thread appends only to the element at its own
        // index, so no lock is needed.
        std::vector<std::vector<Sealed>> results(kThreads);
        // Holds each thread until all sixteen have arrived, so that their first protect() calls
        // overlap.
        std::latch start(kThreads);
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t) {
            // `t` is copied because the loop goes on changing it. The rest is taken by reference
            // and outlives the threads, which are joined below.
            threads.emplace_back([&, t] {
                DataProtector own(path);
                DataProtector& protector = oneProtector ? shared : own;
                start.arrive_and_wait();
                for (int v = 0; v < kValuesEach; ++v) {
                    Sealed sealed;
                    sealed.plain = QStringLiteral("token-%1-%2").arg(t).arg(v);
                    try {
                        sealed.text = protector.protect(sealed.plain);
                        // Opens with the key this protector holds.
                        if (protector.unprotect(sealed.text) != sealed.plain) {
                            sealed.error = QStringLiteral("does not open with its own key");
                        }
                    } catch (const std::exception& e) {
                        // An exception leaving a thread's function would end the whole process, so
                        // it is kept as text.
                        sealed.error = QString::fromUtf8(e.what());
                    }
                    results[t].push_back(sealed);
                }
            });
        }
        // All threads are joined before the first check, because a failing check returns and
        // destroying a joinable std::thread terminates the program.
        for (std::thread& thread : threads) {
            thread.join();
        }

        // A thread that lost the race but sealed with its own discarded key would pass the check
        // inside the thread. Opening all 16 × 4 = 64 values with the key on disk exposes that.
        DataProtector later(path);  // reads the key that is on disk now
        for (const auto& perThread : results) {
            QCOMPARE(int(perThread.size()), kValuesEach);
            for (const Sealed& sealed : perThread) {
                QVERIFY2(sealed.error.isEmpty(), qPrintable(sealed.error));
                QCOMPARE(later.unprotect(sealed.text), std::optional<QString>(sealed.plain));
            }
        }
        QCOMPARE(QFileInfo(path).size(), 32);
        QCOMPARE(modeOf(path), mode_t(0600));
        // One key file and no temporary file of a losing thread beside it.
        QCOMPARE(QDir(QFileInfo(path).absolutePath()).entryList(QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral("data_protection.key")});
    }

    // In test mode the protection folder wins over the data folder passed in. Otherwise an
    // absolute XDG_CONFIG_HOME is used, and an unset or relative one falls back to .config in the
    // home folder.
    void defaultKeyFilePath_data() {
        QTest::addColumn<bool>("testMode");
        QTest::addColumn<QString>("protectionDir");
        QTest::addColumn<QString>("xdgConfigHome");
        QTest::addColumn<QString>("expected");
        const QString home = QDir::homePath();
        const QString none;
        QTest::newRow("test mode, folder set") << true << QStringLiteral("/tmp/set") << none
                                               << QStringLiteral("/tmp/set/data_protection.key");
        QTest::newRow("test mode, data folder")
            << true << none << none << QStringLiteral("/tmp/data/data_protection.key");
        QTest::newRow("xdg config home") << false << none << QStringLiteral("/x/conf")
                                         << QStringLiteral("/x/conf/zirv/data_protection.key");
        QTest::newRow("no xdg") << false << none << none
                                << QString(home +
                                           QStringLiteral("/.config/zirv/data_protection.key"));
        QTest::newRow("relative xdg ignored")
            << false << none << QStringLiteral("rel/conf")
            << QString(home + QStringLiteral("/.config/zirv/data_protection.key"));
    }
    void defaultKeyFilePath() {
        QFETCH(bool, testMode);
        QFETCH(QString, protectionDir);
        QFETCH(QString, xdgConfigHome);
        QFETCH(QString, expected);
        // The guards must take the old values before set() changes them.
        EnvGuard g1("ZIRV_TEST_MODE"), g2("ZIRV_DATA_PROTECTION_DIR"), g3("XDG_CONFIG_HOME");
        auto set = [](const char* name, bool on, const QString& value) {
            if (on) {
                qputenv(name, value.toLocal8Bit());
            } else {
                // A variable the row leaves empty is removed, so one inherited from the shell
                // cannot change the outcome.
                qunsetenv(name);
            }
        };
        set("ZIRV_TEST_MODE", testMode, QStringLiteral("true"));
        set("ZIRV_DATA_PROTECTION_DIR", !protectionDir.isEmpty(), protectionDir);
        set("XDG_CONFIG_HOME", !xdgConfigHome.isEmpty(), xdgConfigHome);
        QCOMPARE(DataProtector::defaultKeyFilePath(QStringLiteral("/tmp/data")), expected);
    }
};

ZIRV_TEST_MAIN(TestDataProtector)
#include "tst_data_protector.moc"

/*
 * Registers the program as a handler for video files and reads back the two files involved, the
 * desktop entry in the XDG data folder and mimeapps.list in the XDG configuration folder. Each
 * test points the environment variables at a new temporary directory. To show that a file was not
 * rewritten, its modification time is set far back and must still be there after the next call.
 * The environment belongs to the whole process, so tests that change it rely on init to set both
 * folders again.
 */
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include "core/utils/file_association.h"
#include "support/log_capture.h"
#include "support/test_main.h"

namespace {

QString readAll(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(f.readAll());
}

const QDateTime kLongAgo(QDate(2001, 2, 3), QTime(4, 5, 6), Qt::UTC);

// ReadWrite opens the file without truncating it, so only the time changes. A failing QVERIFY here
// returns from this helper and not from the test.
void ageFile(const QString& path) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadWrite));
    QVERIFY(f.setFileTime(kLongAgo, QFileDevice::FileModificationTime));
}

}  // namespace

// The association of a user whose XDG folders are temporary ones.
class TestFileAssociation : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> _home;
    QString desktopFile() const { return _home->filePath("data/applications/zirv.desktop"); }
    QString mimeApps() const { return _home->filePath("config/mimeapps.list"); }

private Q_SLOTS:
    void init() {
        // Neither subfolder exists yet; a test that needs one creates it, or leaves that to the
        // registration.
        _home = std::make_unique<QTemporaryDir>();
        qputenv("XDG_DATA_HOME", _home->filePath("data").toUtf8());
        qputenv("XDG_CONFIG_HOME", _home->filePath("config").toUtf8());
    }

    void aSecondRegistrationRewritesNothing() {
        // QFile does not create missing folders, so the configuration folder has to exist before
        // the list is written into it.
        QDir().mkpath(_home->filePath("config"));
        {
            // The inner block closes the file and so flushes it before the registration reads it.
            QFile f(mimeApps());
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(
                "[Default Applications]\nvideo/mp4=vlc.desktop\n\n"
                "[Added Associations]\nvideo/mp4=vlc.desktop;\nimage/png=gimp.desktop;\n");
        }
        QVERIFY(FileAssociation::registerAssociation("/opt/zirv/zirv"));

        const QString entry = readAll(desktopFile());
        QVERIFY(entry.contains("Exec=\"/opt/zirv/zirv\" %f\n"));
        QVERIFY(entry.contains("MimeType=video/x-matroska;video/mp4;"));
        const QString list = readAll(mimeApps());
        // The user's default player stays the default; the program is only appended to the added
        // associations.
        QVERIFY(list.startsWith("[Default Applications]\nvideo/mp4=vlc.desktop\n\n"));
        QVERIFY(list.contains("video/mp4=vlc.desktop;zirv.desktop;\n"));
        QVERIFY(list.contains("image/png=gimp.desktop;\n"));
        QVERIFY(list.contains("video/x-matroska=zirv.desktop;\n"));
        QCOMPARE(list.count("zirv.desktop"), 10);  // each type once

        ageFile(desktopFile());
        ageFile(mimeApps());
        QVERIFY(FileAssociation::registerAssociation("/opt/zirv/zirv"));
        QCOMPARE(QFileInfo(desktopFile()).lastModified(), kLongAgo.toLocalTime());
        QCOMPARE(QFileInfo(mimeApps()).lastModified(), kLongAgo.toLocalTime());
        QCOMPARE(readAll(desktopFile()), entry);
        QCOMPARE(readAll(mimeApps()), list);

        // Another executable changes the entry only.
        QVERIFY(FileAssociation::registerAssociation("/usr/bin/zirv"));
        QVERIFY(readAll(desktopFile()).contains("Exec=\"/usr/bin/zirv\" %f\n"));
        // The list refers to zirv.desktop and not to the executable, so a new path leaves it
        // alone.
        QCOMPARE(QFileInfo(mimeApps()).lastModified(), kLongAgo.toLocalTime());
    }

    void aTestRunWritesOnlyIntoTheHomesItWasGiven() {
        const QByteArray home = qgetenv("HOME");
        qputenv("HOME", _home->filePath("home").toUtf8());
        // Now only the configuration folder is given. The call still reports success but writes
        // neither below HOME nor into the given folder.
        qunsetenv("XDG_DATA_HOME");
        QVERIFY(FileAssociation::registerAssociation());
        QVERIFY(!QFileInfo::exists(_home->filePath("home/.local/share/applications")));
        QVERIFY(!QFileInfo::exists(mimeApps()));

        qputenv("XDG_DATA_HOME", _home->filePath("data").toUtf8());
        QVERIFY(FileAssociation::registerAssociation());  // this test's own executable
        // HOME is not set by init, so it is put back here for the tests that follow.
        qputenv("HOME", home);
        QVERIFY(readAll(desktopFile()).contains(QCoreApplication::applicationFilePath()));
        QVERIFY(QFileInfo::exists(mimeApps()));
    }

    void aFailureIsLoggedAndGivesFalse() {
        // A file where the configuration folder should be.
        QFile blocker(_home->filePath("config"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        LogCapture console;
        QVERIFY(!FileAssociation::registerAssociation("/opt/zirv/zirv"));
        QCOMPARE(console.linesContaining("[error] [UI] 文件关联注册失败").size(), 1);
    }
};

ZIRV_TEST_MAIN(TestFileAssociation, zirv_test::Setup::PathsAndLogger)
#include "tst_file_association.moc"

#include <sys/stat.h>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include "platform/data_folder.h"
#include "platform/process_launcher.h"
#include "support/test_main.h"

// The app makes its own files private; the programs of others that it starts
// (an external player, the desktop's opener) keep the user's usual mask.
class TestProcessLauncher : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void anExternalProgramKeepsTheUsualFileMask() {
        ::umask(022);
        platform::makeNewFilesPrivate();
        QTemporaryDir dir;
        const QString out = dir.filePath(QStringLiteral("mask"));
        const ProcessStartResult r = ProcessLauncher::startDetached(
            QStringLiteral("/bin/sh"),
            {QStringLiteral("-c"), QStringLiteral("umask > \"$1.tmp\" && mv \"$1.tmp\" \"$1\""),
             QStringLiteral("sh"), out});
        QVERIFY2(r.started, qPrintable(r.error));
        QTRY_VERIFY(QFileInfo::exists(out));
        QFile mask(out);
        QVERIFY(mask.open(QIODevice::ReadOnly));
        QCOMPARE(mask.readAll().trimmed(), QByteArray("0022"));

        // And the app's own files are private again once the program has started.
        QFile own(dir.filePath(QStringLiteral("own")));
        QVERIFY(own.open(QIODevice::WriteOnly));
        own.close();
        QCOMPARE(QFileInfo(own.fileName()).permissions() &
                     (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther),
                 QFile::Permissions());
    }
};

ZIRV_TEST_MAIN(TestProcessLauncher)
#include "tst_process_launcher.moc"

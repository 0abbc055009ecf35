/*
 * Checks a list model of one folder against a real temporary directory: which entries it shows, in
 * what order, and what opening a row does. The tests change the model's folder and read the
 * outcome back from its rows and its current folder.
 */
#include <QAbstractItemModelTester>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "features/auth/backup_file_list.h"
#include "support/test_main.h"

namespace {

QStringList names(const BackupFileList& list) {
    QStringList out;
    for (int row = 0; row < list.rowCount(); ++row)
        out << list.data(list.index(row), BackupFileList::NameRole).toString();
    return out;
}

void touch(const QString& path) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
}

}  // namespace

class TestBackupFileList : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void aFolderShowsItsFoldersThenItsBackups() {
        QTemporaryDir dir;
        QDir(dir.path()).mkpath(QStringLiteral("beta"));
        QDir(dir.path()).mkpath(QStringLiteral("Alpha"));
        QDir(dir.path()).mkpath(QStringLiteral(".hidden"));
        touch(dir.filePath(QStringLiteral("zirv-backup-2026-01-09.json")));
        touch(dir.filePath(QStringLiteral("a.json")));
        touch(dir.filePath(QStringLiteral("notes.txt")));
        touch(dir.filePath(QStringLiteral(".secret.json")));

        BackupFileList list;
        // The tester watches the model's signals and indexes from here on, so it has to be
        // attached before setFolder fills the list.
        QAbstractItemModelTester tester(&list);
        list.setFolder(dir.path());
        // Folders come before files. The two names with a leading dot and notes.txt are left out.
        QCOMPARE(names(list),
                 (QStringList{"Alpha", "beta", "a.json", "zirv-backup-2026-01-09.json"}));

        // A file gives its path; a folder opens and gives nothing.
        QCOMPARE(list.open(2), QDir(dir.path()).canonicalPath() + QStringLiteral("/a.json"));
        QCOMPARE(list.open(1), QString());
        // Compared in canonical form, since the temporary path may run through a symbolic link.
        QCOMPARE(list.folder(), QDir(dir.path()).canonicalPath() + QStringLiteral("/beta"));
        QCOMPARE(list.count(), 0);
        list.goUp();
        QCOMPARE(list.folder(), QDir(dir.path()).canonicalPath());
    }

    void aFolderThatIsNotThereChangesNothing() {
        BackupFileList list;
        const QString before = list.folder();
        list.setFolder(QStringLiteral("/no/such/folder"));
        QCOMPARE(list.folder(), before);
    }
};

ZIRV_TEST_MAIN(TestBackupFileList)
#include "tst_backup_file_list.moc"

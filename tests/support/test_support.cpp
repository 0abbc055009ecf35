/*
 * Lists what in a folder tree, the root included, has a mode other than exactly 0700 for folders
 * or 0600 for files.
 */
#include "test_support.h"

#include <sys/stat.h>
#include <QDirIterator>
#include <QFile>

namespace zirv_test {

QStringList pathsOpenToOthers(const QString& root, int* files) {
    QStringList paths{root};
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        paths << it.next();
    QStringList open;
    for (const QString& path : paths) {
        struct stat info {};
        // lstat() looks at a link itself, so links can be skipped below instead of being judged by
        // their target.
        if (::lstat(QFile::encodeName(path).constData(), &info) != 0) {
            open << QStringLiteral("gone ") + path;
            continue;
        }
        if (S_ISLNK(info.st_mode))
            continue;
        const bool folder = S_ISDIR(info.st_mode);
        // Added to the caller's count, which is not zeroed here.
        if (!folder && files)
            ++*files;
        // A file with mode 0644 is listed as "0644 " and its path.
        if ((info.st_mode & 07777) != (folder ? 0700u : 0600u))
            open << QStringLiteral("%1 %2").arg(info.st_mode & 07777, 4, 8, QLatin1Char('0')).arg(path);
    }
    return open;
}

}  // namespace zirv_test

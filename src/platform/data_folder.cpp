#include "platform/data_folder.h"

#include <sys/stat.h>
#include <QDir>
#include <QFileInfo>
#include <cerrno>

namespace platform {

QString dataFolderBase() {
    const QString appData = qEnvironmentVariable("APPDATA");
    if (!appData.isEmpty())
        return QDir::cleanPath(appData);

    // The XDG base-directory rules ignore a relative XDG_DATA_HOME.
    const QString xdg = qEnvironmentVariable("XDG_DATA_HOME");
    if (!xdg.isEmpty() && QFileInfo(xdg).isAbsolute())
        return QDir::cleanPath(xdg);

    QString home = qEnvironmentVariable("HOME");
    if (home.isEmpty() || !QFileInfo(home).isAbsolute())
        home = QDir::homePath();
    return QDir::cleanPath(home + QStringLiteral("/.local/share"));
}

void makeNewFilesPrivate() {
    ::umask(077);
}

bool makePrivate(const QString& path) {
    const QByteArray native = QFile::encodeName(path);
    struct stat info {};
    if (::lstat(native.constData(), &info) != 0)
        return errno == ENOENT;
    if (S_ISLNK(info.st_mode))
        return true;  // a link's own mode means nothing; its target is not ours to change
    const mode_t wanted = S_ISDIR(info.st_mode) ? 0700 : 0600;
    if ((info.st_mode & 07777) == wanted)
        return true;
    return ::chmod(native.constData(), wanted) == 0;
}

}  // namespace platform

#include "platform/data_folder.h"

#include <sys/stat.h>
#include <QDir>
#include <QFileInfo>
#include <atomic>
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

namespace {
// The mask before makeNewFilesPrivate(); -1 until then.
std::atomic<int> g_startMask{-1};
}  // namespace

void makeNewFilesPrivate() {
    const mode_t before = ::umask(077);
    int unset = -1;
    g_startMask.compare_exchange_strong(unset, int(before));
}

OriginalFileMask::OriginalFileMask() {
    const int start = g_startMask.load();
    // Never made private (a test, a tool): the mask is the original already.
    if (start >= 0)
        _kept = int(::umask(mode_t(start)));
}

OriginalFileMask::~OriginalFileMask() {
    if (_kept >= 0)
        ::umask(mode_t(_kept));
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

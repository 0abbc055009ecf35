/*
 * Gives this process one cache folder named by its process id and clears those of processes that
 * have ended. The first call settles the result for good: g_made is set before any work, so a
 * failure stays an empty path and is not tried again. On success an exit handler removes the
 * folder.
 */
#include "features/player/engine/player_cache_folder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <cstdlib>

#include "core/logging/app_logger.h"
#include "core/utils/zirv_paths.h"
#include "platform/processors.h"

namespace {

QMutex g_lock;
QString g_folder;
bool g_made = false;

void removeAtExit() {
    if (!g_folder.isEmpty())
        QDir(g_folder).removeRecursively();
}

}  // namespace

QString PlayerCacheFolder::pathFor(const QString& tempDir, long long pid) {
    return QDir(tempDir).filePath(QLatin1String(kPrefix) + QString::number(pid));
}

int PlayerCacheFolder::removeLeftovers(const QString& tempDir) {
    int removed = 0;
    const QString prefix = QLatin1String(kPrefix);
    const QStringList names =
        QDir(tempDir).entryList({prefix + QLatin1Char('*')}, QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& name : names) {
        bool ok = false;
        // "player-cache-412" gives process 412; "player-cache-old" does not parse, so that folder
        // is left alone.
        const long long pid = name.mid(prefix.size()).toLongLong(&ok);
        if (!ok || pid == platform::currentProcessId() || platform::isProcessAlive(pid))
            continue;
        if (QDir(QDir(tempDir).filePath(name)).removeRecursively())
            ++removed;
    }
    return removed;
}

QString PlayerCacheFolder::forThisProcess() {
    QMutexLocker locker(&g_lock);
    if (g_made)
        return g_folder;
    g_made = true;
    if (!ZirvPaths::isInitialized())
        return QString();
    const QString temp = ZirvPaths::instance().temp();
    // This skips the current process id, so a folder left by an earlier process with the same id
    // is removed separately below.
    removeLeftovers(temp);
    const QString folder = pathFor(temp, platform::currentProcessId());
    // Made afresh and user-only from its first moment.
    QDir(folder).removeRecursively();
    const QFileDevice::Permissions userOnly =
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
    // mkdir fails on a folder that still exists, so one that could not be removed is not reused
    // with its old permissions.
    if (!QDir().mkpath(temp) || !QDir(temp).mkdir(QFileInfo(folder).fileName(), userOnly)) {
        AppLogger::player().warning(QStringLiteral("播放器缓存目录创建失败: ") + folder);
        QDir(folder).removeRecursively();
        return QString();
    }
    g_folder = folder;
    std::atexit(removeAtExit);
    return g_folder;
}

/*
 * Finds the running program's folder and path through /proc/self/exe on Linux, then through
 * QCoreApplication, and answers an empty text when neither can tell.
 */
#include "platform/executable.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace platform {

namespace {
// A function-local static is constructed on first use, so the override works even during static
// initialisation.
QString& overrideDir() {
    static QString dir;
    return dir;
}
}  // namespace

QString executableDir() {
    if (!overrideDir().isEmpty())
        return overrideDir();
#ifdef Q_OS_LINUX
    // The kernel's own link: resolved, and readable before QCoreApplication exists.
    const QFileInfo self(QStringLiteral("/proc/self/exe"));
    const QString resolved = self.canonicalFilePath();
    if (!resolved.isEmpty())
        return QFileInfo(resolved).absolutePath();
#endif
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    return QString();
}

// The test override is not consulted here; it changes the folder answer alone.
QString executablePath() {
#ifdef Q_OS_LINUX
    const QString resolved = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
    if (!resolved.isEmpty())
        return resolved;
#endif
    if (QCoreApplication::instance())
        return QCoreApplication::applicationFilePath();
    return QString();
}

void setExecutableDirForTesting(const QString& dir) {
    overrideDir() = dir;
}

}  // namespace platform

#include "platform/data_folder.h"

#include <QDir>
#include <QFileInfo>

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

}  // namespace platform

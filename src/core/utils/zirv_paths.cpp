/*
 * Works out one data root per process and derives the folder and file paths from it by joining
 * names with '/'. init() has to run first: it picks the root, with test mode ahead of portable
 * mode ahead of the platform's data folder, keeps the instance in a static slot, and then tells
 * the rotating log output where to find the logs folder. The path getters only build strings.
 * Creating the six folders is left to ensureDirs(), which init() does not call.
 */
#include "core/utils/zirv_paths.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <system_error>

#include "core/foundation/state_error.h"
#include "core/logging/app_logger.h"
#include "core/logging/rotating_file_output.h"
#include "platform/data_folder.h"
#include "platform/executable.h"

namespace {

const char* const kTestModeVariable = "ZIRV_TEST_MODE";

std::unique_ptr<ZirvPaths>& slot() {
    static std::unique_ptr<ZirvPaths> instance;
    return instance;
}

QString join(const QString& a, const QString& b) {
    return a + QLatin1Char('/') + b;
}

// A fresh, uniquely named folder "zirv_test_*" in the system's temporary folder.
QString createTestModeRoot() {
    const QString tmp = QDir::tempPath();  // empty when TMPDIR names no existing folder
    // Checked before the template is built, because join() on an empty path would give
    // "/zirv_test_XXXXXX", a folder at the root of the file system.
    if (tmp.isEmpty() || !QFileInfo(tmp).isDir())
        throw std::runtime_error(
            "cannot create the test-mode data folder: no temporary folder (TMPDIR=" +
            qEnvironmentVariable("TMPDIR").toStdString() + ")");
    QTemporaryDir dir(join(tmp, QStringLiteral("zirv_test_XXXXXX")));
    if (!dir.isValid()) {
        throw std::runtime_error("cannot create the test-mode data folder in " + tmp.toStdString() +
                                 ": " + dir.errorString().toStdString());
    }
    dir.setAutoRemove(false);  // kept after exit, so a run can be looked at afterwards
    return QDir::cleanPath(dir.path());
}

}  // namespace

ZirvPaths& ZirvPaths::init() {
    auto& instance = slot();
    // Later calls stop here, so the environment and the ".portable" file are not looked at again
    // and test mode does not make a second folder.
    if (instance)
        return *instance;

    QString base;
    // Mere presence counts, whatever the value (an empty value too).
    if (qEnvironmentVariableIsSet(kTestModeVariable)) {
        base = createTestModeRoot();
    } else if (isPortable()) {
        base = join(platform::executableDir(), QStringLiteral("zirv"));
    } else {
        base = join(platform::dataFolderBase(), QStringLiteral("zirv"));
    }
    // Filled only once the root is known: if createTestModeRoot() throws, the slot stays empty and
    // a later init() tries again.
    instance.reset(new ZirvPaths(std::move(base)));
    // The lambda looks the instance up on each call instead of capturing a path, so after
    // resetForTesting() and a new init() it gives the new logs folder.
    RotatingFileOutput::setDefaultFolderSource([] { return ZirvPaths::instance().logs(); });
    return *instance;
}

ZirvPaths& ZirvPaths::instance() {
    auto& instance = slot();
    if (!instance)
        throw StateError("ZirvPaths not initialized. Call ZirvPaths.init() first.");
    return *instance;
}

bool ZirvPaths::isInitialized() {
    return slot() != nullptr;
}

bool ZirvPaths::isPortable() {
    try {
        const QString dir = platform::executableDir();
        // With an empty folder the test below would look for "/.portable".
        if (dir.isEmpty())
            return false;
        return QFileInfo::exists(join(dir, QStringLiteral(".portable")));
    } catch (...) {
        // A failed lookup counts as not portable, so init() goes on to the platform's data folder.
        return false;
    }
}

void ZirvPaths::ensureDirs() const {
    const QString dirs[] = {logs(), db(), cache(), backdrops(), config(), temp()};
    for (const QString& dir : dirs) {
        std::error_code ec;
        const std::filesystem::path path(dir.toStdString());
        if (std::filesystem::is_directory(path, ec))
            continue;
        // The directory test may have left an error in ec for a folder that is simply missing.
        ec.clear();
        const bool created = std::filesystem::create_directories(path, ec);
        // create_directories() also returns false without an error when the folder is already
        // there, for example because another process made it since the first test; the second look
        // keeps that from being logged as a failure.
        if (ec || (!created && !std::filesystem::is_directory(path))) {
            const QString error = ec ? QString::fromStdString(ec.message())
                                     : QStringLiteral("a file of that name is in the way");
            AppLogger::storage().error(
                QStringLiteral("创建数据目录失败 [") + dir + QLatin1Char(']'), error);
        }
    }
    // New folders are the user's only already; these close those an older build
    // (or a copied profile) left open to others.
    platform::makePrivate(_base);
    for (const QString& dir : dirs)
        platform::makePrivate(dir);
}

QString ZirvPaths::logs() const {
    return join(_base, QStringLiteral("logs"));
}
QString ZirvPaths::db() const {
    return join(_base, QStringLiteral("db"));
}
QString ZirvPaths::cache() const {
    return join(_base, QStringLiteral("cache"));
}
QString ZirvPaths::backdrops() const {
    return join(_base, QStringLiteral("backdrops"));
}
QString ZirvPaths::config() const {
    return join(_base, QStringLiteral("config"));
}
QString ZirvPaths::temp() const {
    return join(_base, QStringLiteral("temp"));
}
QString ZirvPaths::databaseFile() const {
    return join(db(), QStringLiteral("zirv_cache.sqlite"));
}
QString ZirvPaths::configFile() const {
    return join(config(), QStringLiteral("settings.json"));
}

void ZirvPaths::resetForTesting() {
    // Destroys the instance, so references obtained from init() or instance() dangle from here on.
    slot().reset();
}

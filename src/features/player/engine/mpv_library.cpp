/*
 * Finds libmpv on disk, loads it at first need and fills a table of function pointers that callers
 * reach through api(). load() tries the candidate names in turn, fills a local table and publishes
 * it by setting g_loaded; later callers see the flag and skip the mutex. A failed load leaves the
 * flag unset, so the next call starts over.
 */
#include "mpv_library.h"

#include <QFileInfo>
#include <QStringList>
#include <atomic>
#include <dlfcn.h>
#include <mutex>
#include <stdexcept>

namespace mpv_library {

namespace {

std::mutex g_mutex;
// Written once under the mutex, read without it after g_loaded is set.
Api g_api;
std::atomic<bool> g_loaded{false};

// Makes one dlsym call per name in ZIRV_MPV_FUNCTIONS and stops at the first one missing. On false
// `out` may be half filled, so the caller must discard it.
bool resolve(void* handle, Api& out, QString* error) {
#define ZIRV_MPV_RESOLVE(name)                                                          \
    out.name = reinterpret_cast<decltype(&::name)>(dlsym(handle, #name));               \
    if (!out.name) {                                                                    \
        if (error)                                                                      \
            *error = QStringLiteral("libmpv lacks ") + QStringLiteral(#name);           \
        return false;                                                                   \
    }
    ZIRV_MPV_FUNCTIONS(ZIRV_MPV_RESOLVE)
#undef ZIRV_MPV_RESOLVE
    return true;
}

}  // namespace

QStringList candidates() {
    QStringList names;
    const QString built = QStringLiteral(ZIRV_MPV_PATH);
    if (!built.isEmpty())
        names.append(built);
    names.append(QStringLiteral(ZIRV_MPV_SONAME));
    return names;
}

bool isPresent(QString* error) {
    if (g_loaded.load())
        return true;
    const QStringList names = candidates();
    // The path the build was made against, else the soname in the folders
    // the dynamic loader is told to search first.
    QStringList files;
    for (const QString& name : names) {
        if (name.contains(QLatin1Char('/'))) {
            files.append(name);
            continue;
        }
        // With LD_LIBRARY_PATH "/a:/b" a bare name gives two files to test, /a/name and /b/name;
        // empty entries are dropped.
        const QStringList dirs =
            qEnvironmentVariable("LD_LIBRARY_PATH").split(QLatin1Char(':'), Qt::SkipEmptyParts);
        for (const QString& dir : dirs)
            files.append(dir + QLatin1Char('/') + name);
    }
    for (const QString& name : files) {
        const QFileInfo file(name);
        if (file.isFile() && file.isReadable())
            return true;
    }
    if (error)
        *error = QStringLiteral("libmpv not found: ") + names.join(QStringLiteral(", "));
    return false;
}

bool load(QString* error) {
    if (g_loaded.load())
        return true;
    std::lock_guard lock(g_mutex);
    // Another thread may have finished loading while this one waited for the mutex.
    if (g_loaded.load())
        return true;
    QString reason;
    for (const QString& name : candidates()) {
        // Never closed: libmpv keeps threads and callbacks for the process's life.
        void* handle = dlopen(name.toLocal8Bit().constData(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
        if (!handle) {
            reason = QString::fromLocal8Bit(dlerror());
            continue;
        }
        Api api;
        // A library that lacks a function is passed over for the next candidate; `reason` keeps
        // only the latest failure.
        if (!resolve(handle, api, &reason))
            continue;
        // The table must be complete before the flag is set, as readers that see the flag use
        // g_api without a lock.
        g_api = api;
        g_loaded.store(true);
        return true;
    }
    if (error)
        *error = reason;
    return false;
}

bool isLoaded() {
    return g_loaded.load();
}

const Api& api() {
    if (!g_loaded.load()) {
        QString error;
        if (!load(&error))
            throw std::runtime_error("libmpv cannot be loaded: " + error.toStdString());
    }
    return g_api;
}

}  // namespace mpv_library

#pragma once

#include <QCoro/QCoroTask>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class AppDatabase;
class AuthStorage;
class ZirvConfig;

namespace cache {

class SourceContext;

// The cache layout that rows written by this build have; any other stored value
// means the rows were written in another form and are dropped.
constexpr int kCacheFormatVersion = 4;

// Opens the database (creating or upgrading the file) by probing it with
// "SELECT 1" and, in the main window, deletes the expired rows. Every failure is
// raised: the main window cannot start without its database.
QCoro::Task<void> probeDatabaseAtStartup(AppDatabase& database, bool mainWindow);
// The same over a new database object.
QCoro::Task<std::shared_ptr<AppDatabase>> openDatabaseAtStartup(
    bool mainWindow, std::optional<QString> file = std::nullopt);

// Makes the stored "active_server_id" the scope of the cache: from `activeServerId`
// when given (start-up reads it from the account storage it opened), else straight
// from the auth_data table (the value is not a secret). A failure
// is logged as "ServerIdContext init failed" and start-up goes on.
QCoro::Task<void> initSourceContextAtStartup(
    AppDatabase& database, std::function<std::optional<QString>()> activeServerId = {});

// Compares "cache_format_version" with the current layout: on any other value every
// cache table is cleared (accounts stay) and the current value is stored.
QCoro::Task<void> checkCacheFormatAtStartup(AppDatabase& database, ZirvConfig& config);

// What start-up hands to the provider scope, each as the override of its
// provider (databaseProvider, serverIdContextProvider, authStorageProvider).
// The account storage holds the database: it goes first.
struct StartupDatabase {
    std::shared_ptr<AppDatabase> database;
    std::shared_ptr<SourceContext> sourceContext;
    std::shared_ptr<AuthStorage> authStorage;
};

// The database's part of start-up (steps 7 and 8), run to its end before the window
// shows: open and probe, clean up (main window), open the account storage, scope to
// the active server, check the cache format.
// - A failure of the database is logged as "Database init failed"; it is raised in
//   the main window, while another window goes on to the account storage step over
//   the same database object.
// - A failure of the account storage is logged as "AuthStorage init failed" and
//   raised in every window: start-up ends.
// - A failure of the source context is only logged; one of the cache-format check
//   is raised as it is.
// The database handed back is the one the account storage holds, and must outlive it.
// Without `activeServerId` the active server is read from the opened account storage.
StartupDatabase runDatabaseStartup(bool mainWindow, ZirvConfig& config,
                                   std::function<std::optional<QString>()> activeServerId = {});

}  // namespace cache

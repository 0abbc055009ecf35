#pragma once

#include <QGuiApplication>
#include <QString>
#include <exception>
#include <memory>

#include "core/cache/database_startup.h"

class AppScope;
class ProviderScope;
class QQmlApplicationEngine;
class QQuickWindow;
class ZirvConfig;

// Which window this process is (Overview, start-up step 3).
enum class ProcessMode { Main, Player, LocalFile };

// The application object: every event, and so every slot called from the
// event loop, runs inside the guarded zone.
class ZirvApplication : public QGuiApplication {
public:
    ZirvApplication(int& argc, char** argv) : QGuiApplication(argc, argv) {}
    bool notify(QObject* receiver, QEvent* event) override;
};

// Start-up of every process, as the sequence of steps of the Overview.
// run() calls them in order inside the guarded zone; each later subsystem
// inserts its step in place (for instance the database after loadSettings()).
class Startup {
public:
    Startup(int& argc, char** argv);
    ~Startup();

    // The guarded zone around all steps and the event loop; returns the exit code.
    int run();

    // The zone's error handler: logs "Uncaught error in zone" on General; in a
    // player or local-file window a file-system or socket error also switches
    // the logger to file-only output.
    static void onUncaughtError(const QString& error, bool fileSystemOrSocket = false);
    static void onUncaughtException(const std::exception& error);
    static bool isFileSystemOrSocketError(const std::exception& error);
    static ProcessMode processMode();

    // The command-line switch that ends the process right after start-up
    // (start-up tests run the real executable with it).
    static constexpr const char* kQuitAfterStartup = "--quit-after-startup";

private:
    // 0. The zone's hooks: std::terminate, SIGPIPE.
    void installGuards();
    // 1. The toolkit binding and the 200 MiB in-memory image cache.
    void initToolkit();
    // 2. ZirvPaths and the data sub-folders.
    void initPaths();
    // 3. The command line: main, player or local-file window (subsystem 12 parses it).
    void readCommandLine();
    // 4. AppLogger ("App started") and the toolkit's error hooks.
    void initLogger();
    // 5. The settings file (and, in the main window, the file association: subsystem 18).
    void loadSettings();
    // 6. DanmakuSettings, window manager, media engine, shortcut manager: later issues.
    // 7. AppDatabase (its failure stops the main window only), AuthStorage (its
    //    failure stops every window), SourceContext; the app version: later issues.
    // 8. "cache_format_version" (not guarded); "layout_mode": later issues.
    void openDatabase();
    // The provider scope over what the steps before made: the settings, the
    // database and its source context are its overrides.
    void createScope();
    // 9. Shows and focuses the window, centred.
    void showWindow();
    // 10. The root view inside the provider scope: later issues (Main.qml for now).
    int exec();

    int& _argc;
    char** _argv;
    bool _quitAfterStartup = false;
    std::unique_ptr<ZirvApplication> _app;
    // Step 5 loads them; the scope and the database start-up are handed them.
    std::shared_ptr<ZirvConfig> _config;
    // Steps 7 and 8 create it; the scope is handed it.
    cache::StartupDatabase _database;
    std::unique_ptr<ProviderScope> _scope;
    std::unique_ptr<AppScope> _appScope;
    std::unique_ptr<QQmlApplicationEngine> _engine;
};

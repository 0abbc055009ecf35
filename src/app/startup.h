#pragma once

#include <QGuiApplication>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <exception>
#include <functional>
#include <memory>
#include <optional>

class AppDatabase;
class AppScope;
class AuthStorage;
class DanmakuSettings;
class ProviderScope;
class QQmlApplicationEngine;
class QQuickWindow;
class RootViewModel;
class ZirvConfig;
namespace cache {
class SourceContext;
}

// Which window this process is.
enum class ProcessMode { Main, Player, LocalFile };

// The application object: every event, and so every slot called from the
// event loop, runs inside the guarded zone.
class ZirvApplication : public QGuiApplication {
public:
    ZirvApplication(int& argc, char** argv) : QGuiApplication(argc, argv) {}
    bool notify(QObject* receiver, QEvent* event) override;
};

// Start-up of every process: the steps below in this order, inside the
// guarded zone. A step that stops start-up logs its failure and raises it
// again; no later step runs and no window shows.
class Startup {
public:
    Startup(int& argc, char** argv);
    ~Startup();

    // The guarded zone around all steps and the event loop; returns the exit code.
    int run();

    // The zone's error handler: logs "Uncaught error in zone" on General; in a
    // player or local-file window a file-system or socket error first switches
    // the logger to file-only output.
    static void onUncaughtError(const QString& error, bool fileSystemOrSocket = false);
    static void onUncaughtException(const std::exception& error);
    static bool isFileSystemOrSocketError(const std::exception& error);
    static ProcessMode processMode();

    // The command-line switch that ends the process right after start-up
    // (start-up tests run the real executable with it).
    static constexpr const char* kQuitAfterStartup = "--quit-after-startup";

    // For tests that run the whole app in their own process: called with the
    // root window once it is shown, before the event loop starts.
    static void setWindowShownHook(std::function<void(QQuickWindow&)> hook);

private:
    void installGuards();
    // 1. The toolkit and the 200 MiB in-memory image cache.
    void initToolkit();
    // 2. ZirvPaths and the data sub-folders (not guarded).
    void initPaths();
    // 3. Main, player or local-file window, from the command line. False when
    //    a running main window took the file this process was started for.
    bool decideMode();
    // 4, 5 and 6. AppLogger, "App started", the toolkit's and the platform's error hooks.
    void initLogger();
    // 7. The settings file; the main window then registers the file types in the background.
    void loadSettings();
    // 8. The comment settings.
    void initDanmakuSettings();
    // 9. The window facility (stops the main window only).
    void initWindowFacility();
    // 10. The media engine.
    void initMediaEngine();
    // 11. The shortcut manager (not guarded).
    void initShortcuts();
    // 12 to 17. The database and its probe, the account storage, the source
    //    context, the app version, the layout mode and the cache format.
    void openDatabase();
    // 18. The provider scope over what the steps before made, and the window.
    void createScope();
    void showWindow();
    // The main window's listeners of what comes from outside the pages.
    void listenInMainWindow();
    // 19. The root view.
    int exec();
    static std::function<void(QQuickWindow&)>& windowShownHook();

    int& _argc;
    char** _argv;
    bool _quitAfterStartup = false;
    std::unique_ptr<ZirvApplication> _app;
    QStringList _arguments;
    std::optional<QVariantMap> _launchRecord;
    std::shared_ptr<ZirvConfig> _config;
    std::shared_ptr<DanmakuSettings> _danmakuSettings;
    std::shared_ptr<AppDatabase> _database;
    std::shared_ptr<AuthStorage> _authStorage;
    std::shared_ptr<cache::SourceContext> _sourceContext;
    QString _layoutMode;
    std::unique_ptr<ProviderScope> _scope;
    std::unique_ptr<AppScope> _appScope;
    std::unique_ptr<RootViewModel> _rootView;
    std::unique_ptr<QQmlApplicationEngine> _engine;
};

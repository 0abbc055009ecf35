#include "app/startup.h"

#include "app/automation.h"

#include <QPixmapCache>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QScreen>
#include <QTimer>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <ios>
#include <system_error>

#include "core/cache/database_startup.h"
#include "core/logging/app_logger.h"
#include "core/providers/core_providers.h"
#include "core/providers/database_providers.h"
#include "core/providers/provider_scope.h"
#include "core/utils/zirv_config.h"
#include "core/utils/zirv_paths.h"
#include "shared/ui/app_scope.h"

#include <QtQml/qqmlextensionplugin.h>
Q_IMPORT_QML_PLUGIN(Zirv_UiPlugin)
Q_IMPORT_QML_PLUGIN(Zirv_PlayerPlugin)

namespace {

ProcessMode g_mode = ProcessMode::Main;

constexpr int kImageCacheBytes = 209'715'200;  // 200 MiB
constexpr QSize kMainWindowSize(1280, 800);
constexpr QSize kPlayerWindowSize(1280, 720);

QString describe(const std::exception& e) {
    return QString::fromUtf8(e.what());
}

// An exception that nothing caught ends the process: log it first.
[[noreturn]] void onTerminate() {
    static bool once = false;
    if (!once) {
        once = true;
        try {
            if (const std::exception_ptr current = std::current_exception())
                std::rethrow_exception(current);
            Startup::onUncaughtError(QStringLiteral("std::terminate without an exception"));
        } catch (const std::exception& e) {
            Startup::onUncaughtException(e);
        } catch (...) {
            Startup::onUncaughtError(QStringLiteral("unknown exception"));
        }
        AppLogger::flush();
    }
    std::abort();
}

}  // namespace

bool ZirvApplication::notify(QObject* receiver, QEvent* event) {
    // Exceptions escaping an event handler or a slot called from the event loop
    // are logged here and the loop goes on, as in the guarded zone.
    try {
        return QGuiApplication::notify(receiver, event);
    } catch (const std::exception& e) {
        Startup::onUncaughtException(e);
    } catch (...) {
        Startup::onUncaughtError(QStringLiteral("unknown exception"));
    }
    return false;
}

Startup::Startup(int& argc, char** argv) : _argc(argc), _argv(argv) {}

Startup::~Startup() {
    // The engine's objects go first, then what the scope owns, then the
    // database and the settings, and the application object last.
    _engine.reset();
    _appScope.reset();
    _scope.reset();
    _database = {};
    _config.reset();
    _app.reset();
}

ProcessMode Startup::processMode() {
    return g_mode;
}

bool Startup::isFileSystemOrSocketError(const std::exception& error) {
    return dynamic_cast<const std::filesystem::filesystem_error*>(&error) ||
           dynamic_cast<const std::ios_base::failure*>(&error) ||
           dynamic_cast<const std::system_error*>(&error);
}

void Startup::onUncaughtError(const QString& error, bool fileSystemOrSocket) {
    AppLogger::general().error(QStringLiteral("Uncaught error in zone"), error);
    if (fileSystemOrSocket && g_mode != ProcessMode::Main)
        AppLogger::fallbackToFileOnly();
}

void Startup::onUncaughtException(const std::exception& error) {
    onUncaughtError(describe(error), isFileSystemOrSocketError(error));
}

int Startup::run() {
    installGuards();
    try {
        initToolkit();
        initPaths();
        readCommandLine();
        initLogger();
        loadSettings();
        // Step 6 goes here (comment settings, window manager, media engine, shortcuts).
        openDatabase();
        createScope();
        showWindow();
        const int code = exec();
        AppLogger::flush();
        return code;
    } catch (const std::exception& e) {
        onUncaughtException(e);
    } catch (...) {
        onUncaughtError(QStringLiteral("unknown exception"));
    }
    // A failed start-up step: the root view never runs.
    AppLogger::flush();
    return 1;
}

void Startup::installGuards() {
    std::set_terminate(onTerminate);
    // A closed standard output (a parent that stopped reading) makes printing fail
    // (and the logger fall back to its file) instead of killing the process.
    std::signal(SIGPIPE, SIG_IGN);
}

void Startup::initToolkit() {
    for (int i = 1; i < _argc; ++i) {
        if (std::strcmp(_argv[i], kQuitAfterStartup) == 0)
            _quitAfterStartup = true;
    }
    QCoreApplication::setApplicationName(QStringLiteral("Zirv"));
    QCoreApplication::setApplicationVersion(QStringLiteral(ZIRV_VERSION));
    _app = std::make_unique<ZirvApplication>(_argc, _argv);
    QPixmapCache::setCacheLimit(kImageCacheBytes / 1024);  // the limit is in KiB
}

void Startup::initPaths() {
    ZirvPaths& paths = ZirvPaths::init();
    // Before the logger's file exists: a failed folder reaches the console only.
    paths.ensureDirs();
}

void Startup::readCommandLine() {
    // Subsystem 12 parses "--player" with its launch record and a video file as the
    // first argument; until then every process is the main window.
    g_mode = ProcessMode::Main;
}

void Startup::initLogger() {
    AppLogger::init();
    // A player window's lines reach the main window through its standard output.
    if (g_mode == ProcessMode::Player)
        AppLogger::setFileOutputEnabled(false);
    AppLogger::general().info(QStringLiteral("App started"));
    AppLogger::installQtMessageHandler();
}

void Startup::loadSettings() {
    try {
        _config = ZirvConfig::openInDataFolder();
    } catch (const std::exception& e) {
        // Logged and raised again: start-up ends before the root view in every window.
        AppLogger::general().error(QStringLiteral("ZirvConfig init failed"), e);
        throw;
    }
}

void Startup::openDatabase() {
    _database = cache::runDatabaseStartup(g_mode == ProcessMode::Main, *_config);
}

void Startup::createScope() {
    std::vector<ProviderOverride> overrides;
    overrides.push_back(zirvConfigProvider.overrideWith(_config));
    overrides.push_back(databaseProvider.overrideWith(_database.database));
    overrides.push_back(serverIdContextProvider.overrideWith(_database.sourceContext));
    _scope = std::make_unique<ProviderScope>(std::move(overrides));
    _appScope = std::make_unique<AppScope>(*_scope);
}

void Startup::showWindow() {
    _engine = std::make_unique<QQmlApplicationEngine>();
    // The static QML modules sit at the root of the resources.
    _engine->addImportPath(QStringLiteral("qrc:/"));
    _engine->load(QUrl(QStringLiteral("qrc:/Main.qml")));
    QQuickWindow* window = _engine->rootObjects().isEmpty()
                               ? nullptr
                               : qobject_cast<QQuickWindow*>(_engine->rootObjects().first());
    if (!window)
        throw std::runtime_error("the root window could not be created from Main.qml");

    const QSize size = g_mode == ProcessMode::Player ? kPlayerWindowSize : kMainWindowSize;
    window->setFlags(window->flags() | Qt::Window | Qt::FramelessWindowHint);  // hidden title bar
    window->setColor(Qt::black);
    window->resize(size);
    if (QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        window->setPosition(area.x() + (area.width() - size.width()) / 2,
                            area.y() + (area.height() - size.height()) / 2);
    }
    window->show();
    window->requestActivate();
    Automation::startIfRequested(*_engine);
}

int Startup::exec() {
    if (_quitAfterStartup)
        QTimer::singleShot(0, _app.get(), &QCoreApplication::quit);
    return _app->exec();
}

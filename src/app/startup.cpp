#include "app/startup.h"


#include <QFont>
#include <QPixmapCache>
#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QScreen>
#include <QThreadPool>
#include <QTimer>
#include <clocale>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <ios>
#include <stdexcept>
#include <system_error>

#include "app/automation.h"
#include "app/root_view_model.h"
#include "app/startup_marks.h"
#include "core/api/emby_api_host.h"
#include "core/cache/app_database.h"
#include "core/cache/auth_storage.h"
#include "core/cache/blocking_wait.h"
#include "core/cache/database_startup.h"
#include "core/logging/app_logger.h"
#include "core/providers/app_state_providers.h"
#include "core/providers/auth_storage_provider.h"
#include "core/providers/core_providers.h"
#include "core/providers/database_providers.h"
#include "core/providers/layout_mode.h"
#include "core/providers/playback_info_prefetch_service.h"
#include "core/providers/playback_launcher.h"
#include "core/providers/provider_logger.h"
#include "core/providers/provider_scope.h"
#include "core/providers/update_providers.h"
#include "core/providers/websocket_providers.h"
#include "core/settings/danmaku_settings.h"
#include "core/update/scripted_update_service.h"
#include "core/utils/file_association.h"
#include "core/utils/fire_and_forget.h"
#include "core/utils/zirv_config.h"
#include "features/player/engine/mpv_library.h"
#include "core/utils/zirv_paths.h"
#include "features/player/launch/player_launcher.h"
#include "features/player/launch/player_remote_channel.h"
#include "platform/data_folder.h"
#include "platform/host_channel.h"
#include "platform/open_file_bridge.h"
#include "shared/ui/app_scope.h"
#include "shared/ui/app_shortcut_manager.h"
#include "shared/ui/window_facility.h"
#include "shared/widgets/zirv_image_provider.h"

#include <QtQml/qqmlextensionplugin.h>
Q_IMPORT_QML_PLUGIN(Zirv_UiPlugin)
Q_IMPORT_QML_PLUGIN(ZirvPlugin)
Q_IMPORT_QML_PLUGIN(Zirv_PlayerPlugin)
Q_IMPORT_QML_PLUGIN(Zirv_DetailPlugin)
Q_IMPORT_QML_PLUGIN(Zirv_AuthPlugin)
Q_IMPORT_QML_PLUGIN(Zirv_HomePlugin)
Q_IMPORT_QML_PLUGIN(Zirv_FramePlugin)
Q_IMPORT_QML_PLUGIN(Zirv_StylePlugin)
Q_IMPORT_QML_PLUGIN(Zirv_DanmakuRendererPlugin)

namespace {

ProcessMode g_mode = ProcessMode::Main;

constexpr int kImageCacheBytes = 209'715'200;  // 200 MiB
constexpr QSize kMainWindowSize(1280, 800);
constexpr QSize kPlayerWindowSize(1280, 720);
// The names the start-up lines give the two platform services.
const QString kWindowFacility = QStringLiteral("WindowFacility");
const QString kMediaEngine = QStringLiteral("libmpv");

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

// Runs a guarded step: its failure is logged with `failed` on the logger and
// raised again when `stops`; otherwise start-up goes on.
template <typename Step>
void guarded(Logger& logger, const QString& failed, bool stops, Step&& step) {
    try {
        step();
    } catch (const std::exception& e) {
        logger.error(failed, e);
        if (stops)
            throw;
    }
}

// Runs `then` once the playback has been started (or its in-app page closed).
QCoro::Task<> openThenRun(QCoro::Task<> opening, std::function<void()> then) {
    co_await std::move(opening);
    if (then)
        then();
}

// The screens' playbacks go to the player launcher, on the root view's page
// host; the playback information a screen asks for ahead comes from the
// scope's prefetcher (a fresh prefetched answer, a running prefetch or a
// request of its own).
class AppPlaybackLauncher final : public PlaybackLauncher {
public:
    using Prefetcher = std::function<std::shared_ptr<PlaybackInfoPrefetchService>()>;
    explicit AppPlaybackLauncher(Prefetcher prefetcher) : _prefetcher(std::move(prefetcher)) {}

    std::optional<QFuture<domain::PlaybackInfo>> prefetch(const QString& itemId) override {
        const std::shared_ptr<PlaybackInfoPrefetchService> service = _prefetcher();
        if (!service)
            return std::nullopt;
        return service->getAsFuture(itemId);
    }
    QCoro::Task<> open(PlaybackOpenRequest request) override {
        PlayerOpenOptions options;
        options.startPositionTicks = request.startPositionTicks;
        options.mediaItem = std::move(request.mediaItem);
        options.prefetchFuture = std::move(request.prefetchFuture);
        options.mediaSourceId = std::move(request.mediaSourceId);
        options.subtitleStreamIndex = request.subtitleStreamIndex;
        options.seriesId = std::move(request.seriesId);
        options.seasonNumber = request.seasonNumber;
        options.episodeNumber = request.episodeNumber;
        QCoro::Task<> opening = PlayerLauncher::open(nullptr, request.itemId, std::move(options));
        co_await std::move(opening);
    }

private:
    Prefetcher _prefetcher;
};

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
    // The process-wide hooks first (they call into the root view), then the
    // view, what the scope owns, the database and the settings, and the
    // application object last.
    if (_rootView) {
        HostChannel::playerHost().setHandler({});
        PlayerLauncher::setOnPlayerProcessExited({});
        PlayerLauncher::setDefaultPageHost(nullptr);
    }
    AppShortcutManager::instance().dispose();
    _engine.reset();
    _rootView.reset();
    _appScope.reset();
    _scope.reset();
    _sourceContext.reset();
    // The account storage holds the database: it goes first.
    _authStorage.reset();
    _database.reset();
    _danmakuSettings.reset();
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
    // In a player or local-file window a broken file or socket is most likely
    // the parent's end of the standard output: keep the lines in the file.
    if (fileSystemOrSocket && g_mode != ProcessMode::Main)
        AppLogger::fallbackToFileOnly();
    AppLogger::general().error(QStringLiteral("Uncaught error in zone"), error);
}

void Startup::onUncaughtException(const std::exception& error) {
    onUncaughtError(describe(error), isFileSystemOrSocketError(error));
}

int Startup::run() {
    installGuards();
    try {
        initToolkit();
        initPaths();
        if (!decideMode())
            return 0;
        initLogger();
        loadSettings();
        initDanmakuSettings();
        initWindowFacility();
        initMediaEngine();
        initShortcuts();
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
    AppLogger::flush();
    return 1;
}

void Startup::installGuards() {
    // Settings, the cache, logs and images are this user's business only.
    platform::makeNewFilesPrivate();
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
    // The video item draws through OpenGL.
    QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
    _app = std::make_unique<ZirvApplication>(_argc, _argv);
    QPixmapCache::setCacheLimit(kImageCacheBytes / 1024);  // the limit is in KiB
    _arguments = QCoreApplication::arguments().mid(1);
    _arguments.removeAll(QString::fromLatin1(kQuitAfterStartup));
}

void Startup::initPaths() {
    ZirvPaths& paths = ZirvPaths::init();
    // Before the logger's file exists: a failed folder reaches the console only.
    paths.ensureDirs();
}

bool Startup::decideMode() {
    g_mode = ProcessMode::Main;
    _launchRecord = PlayerLauncher::getDesktopProcessParams(_arguments);
    if (_launchRecord) {
        g_mode = ProcessMode::Player;
        // The token of another server's item never rides on the command line.
        PlayerLauncher::readAccessTokenFromStandardInput(*_launchRecord);
        return true;
    }
    _launchRecord = PlayerLauncher::getLocalFileProcessParams(_arguments);
    if (_launchRecord) {
        g_mode = ProcessMode::LocalFile;
        // A main window that runs already plays the file itself.
        if (OpenFileBridge::handToRunningInstance(
                _launchRecord->value(QStringLiteral("localFilePath")).toString()))
            return false;
    }
    return true;
}

void Startup::initLogger() {
    // A player window's lines reach the main window through its standard
    // output: it opens no log file of its own.
    if (g_mode == ProcessMode::Player)
        AppLogger::setFileOutputEnabled(false);
    AppLogger::init();
    AppLogger::general().info(QStringLiteral("App started"));
    if (_launchRecord) {
        const QVariant file = _launchRecord->value(QStringLiteral("localFilePath"));
        const QString shown = file.typeId() == QMetaType::QString
                                  ? file.toString()
                                  : _launchRecord->value(QStringLiteral("itemId")).toString();
        AppLogger::player().info(QStringLiteral("[PlayerWindow] 播放器引擎启动: ") + shown);
    }
    AppLogger::installQtMessageHandler();
}

void Startup::loadSettings() {
    guarded(AppLogger::general(), QStringLiteral("ZirvConfig init failed"), true,
            [&] { _config = ZirvConfig::openInDataFolder(); });
    AppLogger::general().info(QStringLiteral("ZirvConfig initialized"));
    if (g_mode == ProcessMode::Main) {
        // In the background: start-up does not wait for the desktop entry.
        QThreadPool::globalInstance()->start([] { FileAssociation::registerAssociation(); });
    }
}

void Startup::initDanmakuSettings() {
    guarded(AppLogger::general(), QStringLiteral("DanmakuSettings init failed"), true, [&] {
        auto settings = std::make_shared<DanmakuSettings>(*_config);
        settings->init();
        _danmakuSettings = std::move(settings);
    });
    AppLogger::general().info(QStringLiteral("DanmakuSettings initialized"));
}

void Startup::initWindowFacility() {
    bool ok = false;
    guarded(AppLogger::general(), kWindowFacility + QStringLiteral(" init failed"),
            g_mode == ProcessMode::Main, [&] {
                WindowFacility::ensureAvailable();
                ok = true;
            });
    if (ok)
        AppLogger::general().info(kWindowFacility + QStringLiteral(" initialized"));
}

void Startup::initMediaEngine() {
    guarded(AppLogger::general(), kMediaEngine + QStringLiteral(" init failed"), true, [] {
        // libmpv reads numbers with the C library's locale and refuses to
        // start under any other.
        std::setlocale(LC_NUMERIC, "C");
        QString error;
        // A player window plays at once: it loads the engine now. The main
        // window only makes sure the library is there and loads it when it
        // first plays in-app, so the decoder stack stays out of its start.
        // (Loading it on a worker beside the rest of a player window's start
        // gained nothing: the dynamic loader's lock holds up the window's own
        // library loads meanwhile.)
        const bool ready = g_mode == ProcessMode::Main ? mpv_library::isPresent(&error)
                                                       : mpv_library::load(&error);
        if (!ready)
            throw std::runtime_error(error.toStdString());
    });
    AppLogger::general().info(kMediaEngine + QStringLiteral(" initialized"));
}

void Startup::initShortcuts() {
    AppShortcutManager::instance().init();
    AppLogger::general().info(QStringLiteral("AppShortcutManager initialized"));
}

void Startup::openDatabase() {
    const bool mainWindow = g_mode == ProcessMode::Main;
    // One database object whatever its probe gives: the account storage and
    // the provider scope are handed this one.
    _database = std::make_shared<AppDatabase>();
    bool probed = false;
    guarded(AppLogger::general(), QStringLiteral("Database init failed"), mainWindow, [&] {
        cache::blockingWait(cache::probeDatabaseAtStartup(*_database, mainWindow));
        probed = true;
    });
    if (probed)
        AppLogger::general().info(QStringLiteral("Database initialized"));

    // Its failure is logged as "AuthStorage init failed" and stops every window.
    _authStorage = AuthStorage::initAtStartup(*_database, *_config);
    AppLogger::general().info(QStringLiteral("AuthStorage initialized"));

    std::shared_ptr<AuthStorage> storage = _authStorage;
    cache::blockingWait(cache::initSourceContextAtStartup(
        *_database, [storage] { return storage->getString(QStringLiteral("active_server_id")); }));
    _sourceContext = _database->sourceContext();

    guarded(AppLogger::general(), QStringLiteral("EmbyApi initAppVersion failed"), false, [] {
        cache::blockingWait(EmbyApiHost::initAppVersion());
        AppLogger::general().info(QStringLiteral("EmbyApi version initialized"));
    });

    _layoutMode =
        _config->getString(QStringLiteral("layout_mode")).value_or(QStringLiteral("auto"));
    ProcessLayoutMode::instance().setMode(_layoutMode);

    // Not guarded: a cache that cannot be brought to the current format stops start-up.
    cache::blockingWait(cache::checkCacheFormatAtStartup(*_database, *_config));
}

void Startup::createScope() {
    std::vector<ProviderOverride> overrides;
    overrides.push_back(zirvConfigProvider.overrideWith(_config));
    overrides.push_back(databaseProvider.overrideWith(_database));
    overrides.push_back(serverIdContextProvider.overrideWith(_sourceContext));
    overrides.push_back(danmakuSettingsProvider.overrideWith(_danmakuSettings));
    overrides.push_back(authStorageProvider.overrideWith(_authStorage));
    // Under the automation channel the screenshot tour sets the update
    // service's phases itself.
    if (qEnvironmentVariableIsSet(Automation::kVariable))
        overrides.push_back(
            updateServiceProvider.overrideWith(std::make_shared<ScriptedUpdateService>()));
    // The scope is the launcher's owner and goes before this object.
    overrides.push_back(
        playbackLauncherProvider.overrideWith(std::make_shared<AppPlaybackLauncher>([this] {
            return _scope ? _scope->readShared(playbackInfoPrefetchServiceProvider)
                          : std::shared_ptr<PlaybackInfoPrefetchService>();
        })));
    _scope = std::make_unique<ProviderScope>(std::move(overrides), ProviderLogger());
    _appScope = std::make_unique<AppScope>(*_scope);
}

void Startup::showWindow() {
    RootViewModel::Services services;
    services.minimizeWindow = [] { WindowFacility::instance().minimize(); };
    services.toggleFullscreen = [] {
        WindowFacility& window = WindowFacility::instance();
        const bool next = !window.isFullScreen();
        window.setFullScreen(next);
        return next;
    };
    services.releaseOpenFiles = [] { OpenFileBridge::releaseAll(); };
    services.finishPlayerWindow = [] { PlayerLauncher::finishDesktopPlayer(); };
    services.openPlayer = [this](const PlayerOpenRequest& request, std::function<void()> finished) {
        PlayerOpenOptions options;
        options.startPositionTicks = request.startPositionTicks;
        options.forceLandscape = request.forceLandscape;
        options.isRemotePlayed = request.isRemotePlayed;
        if (!request.localFilePath.isEmpty())
            options.localFilePath = request.localFilePath;
        fireAndForget(
            openThenRun(PlayerLauncher::open(_rootView.get(), request.itemId, std::move(options)),
                        std::move(finished)),
            AppLogger::player(), QStringLiteral("[Player] 打开播放器失败"));
    };
    _rootView = std::make_unique<RootViewModel>(*_scope, _launchRecord, std::move(services));
    if (g_mode == ProcessMode::Main) {
        listenInMainWindow();
    } else {
        // A player window hears the server's remote commands from its parent.
        auto* remote =
            new PlayerRemoteReceiver(_scope->read(remoteCommandBusProvider), _rootView.get());
        remote->connectFromEnvironment();
    }

    // The app's own control style, over the theme data.
    QQuickStyle::setStyle(QStringLiteral("Zirv.Style"));
    QGuiApplication::setFont(
        QFont(QStringList{QStringLiteral("MiSans"), QStringLiteral("sans-serif")}));
    _engine = std::make_unique<QQmlApplicationEngine>();
    ZirvImageProvider::install(*_engine, _scope.get());
    // The static QML modules sit at the root of the resources.
    _engine->addImportPath(QStringLiteral("qrc:/"));
    _engine->load(QUrl(QStringLiteral("qrc:/Zirv/Main.qml")));
    QQuickWindow* window = _engine->rootObjects().isEmpty()
                               ? nullptr
                               : qobject_cast<QQuickWindow*>(_engine->rootObjects().first());
    if (!window)
        throw std::runtime_error("the root window could not be created from Main.qml");

    WindowFacility::Options options;
    options.size = g_mode == ProcessMode::Main ? kMainWindowSize : kPlayerWindowSize;
    // A player window never starts larger than the display it opens on.
    if (g_mode != ProcessMode::Main) {
        const QSize fitted = PlayerLauncher::fitWindowSize(
            options.size.width(), options.size.height(),
            WindowFacility::instance().displayAreaUnderPointer().size());
        if (!fitted.isEmpty())
            options.size = fitted;
    }
    options.showInTaskbar = g_mode == ProcessMode::Main;
    WindowFacility::instance().prepare(*window, options);
    StartupMarks::startIfRequested(*window, g_mode == ProcessMode::Main);
    WindowFacility::instance().showAndFocus();
    Automation::startIfRequested(*_engine);
    if (windowShownHook())
        windowShownHook()(*window);
}

std::function<void(QQuickWindow&)>& Startup::windowShownHook() {
    static std::function<void(QQuickWindow&)> hook;
    return hook;
}

void Startup::setWindowShownHook(std::function<void(QQuickWindow&)> hook) {
    windowShownHook() = std::move(hook);
}

void Startup::listenInMainWindow() {
    RootViewModel* root = _rootView.get();
    QString error;
    if (!OpenFileBridge::listenForOpenedFiles(
            [root](const QString& path) { root->navigateToLocalFile(path); }, &error))
        AppLogger::ui().warning(QStringLiteral("[OpenFile] 无法接收系统打开的文件"), error);
    HostChannel::playerHost().setHandler([root](const QString& method, const QVariantMap& args) {
        root->handleHostCall(method, args);
    });
    if (!PlayerLauncher::isTestEnvironment())
        PlayerLauncher::setOnPlayerProcessExited([root, config = _config](const QString& itemId) {
            // The player window's last settings (its volume) are read before anything
            // here saves again; the folder's watcher may not have seen them yet.
            config->reload();
            root->onPlayerProcessExited(itemId);
        });
    PlayerLauncher::setDefaultPageHost(root);
    // The remote commands the server sends to this session reach the newest player window too.
    PlayerRemoteForwarder::setInstance(
        new PlayerRemoteForwarder(_scope->read(remoteCommandBusProvider), root));
}

int Startup::exec() {
    if (_quitAfterStartup)
        QTimer::singleShot(0, _app.get(), &QCoreApplication::quit);
    return _app->exec();
}

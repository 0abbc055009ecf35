#include "features/player/widgets/player_panel_host.h"

#include <QQmlEngine>
#include <QVariantMap>

#include "core/logging/app_logger.h"
#include "core/providers/app_state_providers.h"
#include "core/providers/locale_notifier.h"
#include "core/providers/playback_info_prefetch_service.h"
#include "core/providers/playback_state_notifier.h"
#include "core/providers/player_state_providers.h"
#include "core/providers/provider_scope.h"
#include "core/providers/settings_providers.h"
#include "core/utils/clock.h"
#include "core/utils/fire_and_forget.h"
#include "features/player/page/player_page_controller.h"
#include "features/player/player_controls_visibility_controller.h"
#include "features/player/player_episode_navigator.h"
#include "features/player/player_page_controllers.h"
#include "features/player/player_track_controller.h"
#include "features/player/player_volume_controller.h"
#include "features/player/subtitle/subtitle_service.h"
#include "features/player/widgets/system_screenshot_services.h"
#include "shared/ui/app_scope.h"
#include "shared/ui/responsive_utils.h"

namespace {

// The presenter's actions on the page's controllers, which may be gone by then.
QCoro::Task<> changeSource(QPointer<PlayerPageControllers> c, domain::MediaSource source) {
    if (!c || !c->trackController())
        co_return;
    auto change = c->trackController()->changeMediaSource(std::move(source));
    co_await std::move(change);
}

QCoro::Task<> applyAspect(QPointer<PlayerPageControllers> c, domain::PlayerDisplayMode mode) {
    if (!c || !c->trackController())
        co_return;
    auto apply = c->trackController()->applyAspectRatio(mode);
    co_await std::move(apply);
}

QCoro::Task<> changeAudio(QPointer<PlayerPageControllers> c, int index) {
    if (!c || !c->trackController())
        co_return;
    auto change = c->trackController()->changeAudioTrack(index);
    co_await std::move(change);
}

QCoro::Task<> changeSubtitle(QPointer<PlayerPageControllers> c, int index) {
    if (!c || !c->subtitleService())
        co_return;
    auto change = c->subtitleService()->changeSubtitle(index);
    co_await std::move(change);
}

QCoro::Task<> togglePause(QPointer<PlayerEngine> engine) {
    if (!engine)
        co_return;
    auto toggle = engine->command({QStringLiteral("cycle"), QStringLiteral("pause")});
    co_await std::move(toggle);
}

QCoro::Task<> writeSpeed(QPointer<PlayerEngine> engine, double speed) {
    if (!engine)
        co_return;
    auto write = engine->writeProperty(QStringLiteral("speed"), QString::number(speed, 'g', 17));
    co_await std::move(write);
}

}  // namespace

PlayerPanelHost::PlayerPanelHost(QObject* parent)
    : QObject(parent), _clipboard(std::make_unique<GuiClipboardService>()) {
    _infoTimer = Clock::system().createTimer();
    _infoTimer->setSingleShot(false);
    connect(_infoTimer.get(), &Timer::timeout, this, [this] {
        if (!_infoBusy)
            fireAndForget(readInfo(), AppLogger::player(), QStringLiteral("播放信息读取失败"),
                          LogLevel::Warning);
    });
}

PlayerPanelHost::~PlayerPanelHost() {
    if (_screenshots)
        _screenshots->dispose();
}

QObject* PlayerPanelHost::session() const {
    return _session;
}

void PlayerPanelHost::setSession(QObject* session) {
    auto* typed = qobject_cast<PlayerPageController*>(session);
    if (typed == _session)
        return;
    if (_session)
        disconnect(_session, nullptr, this, nullptr);
    _session = typed;
    if (_session)
        connect(_session, &PlayerPageController::engineChanged, this, &PlayerPanelHost::rebuild);
    Q_EMIT sessionChanged();
    rebuild();
}

ProviderScope* PlayerPanelHost::scope() const {
    AppScope* app = AppScope::instance();
    return app ? &app->scope() : nullptr;
}

AppLocalizations PlayerPanelHost::texts() const {
    ProviderScope* s = scope();
    return s ? AppLocalizations(s->read(localeProvider).interfaceLocaleCode())
             : AppLocalizations::english();
}

PlayerDrawerController* PlayerPanelHost::drawer() const {
    return _controllers ? _controllers->drawerController() : nullptr;
}

QString PlayerPanelHost::itemName() const {
    ProviderScope* s = scope();
    if (!s)
        return QString();
    const auto& item = s->read(playerSessionProvider).state().cachedMediaItem;
    return item ? item->name : QString();
}

void PlayerPanelHost::rebuild() {
    PlayerPageControllers* controllers = _session ? _session->controllers() : nullptr;
    PlayerEngine* engine = controllers ? controllers->engine() : nullptr;
    if (controllers == _controllers && (!controllers || _presenter))
        return;
    if (_screenshots)
        _screenshots->dispose();
    _presenter.reset();
    _screenshots.reset();
    _shortcuts.reset();
    _controllers = controllers;
    ProviderScope* s = scope();
    if (!controllers || !engine || !s) {
        Q_EMIT controllersChanged();
        return;
    }
    QPointer<PlayerPageControllers> c(controllers);
    auto localizations = [this] { return texts(); };

    PlayerPanelPresenter::Options p;
    p.engine = engine;
    p.scope = s;
    p.drawer = controllers->drawerController();
    p.isTvMode = [] { return ResponsiveUtils::isTVMode(); };
    p.isFullscreen = [s] { return s->read(fullscreenStateProvider).isFullscreen(); };
    p.startHideTimer = [c] {
        if (c && c->controlsVisibility())
            c->controlsVisibility()->startHideTimer();
    };
    p.cancelHideTimer = [c] {
        if (c && c->controlsVisibility())
            c->controlsVisibility()->cancelHideTimer();
    };
    p.episodes = [c] {
        return c && c->episodeNavigator() ? c->episodeNavigator()->episodes()
                                          : QList<domain::Episode>();
    };
    p.currentIndex = [c] {
        return c && c->episodeNavigator() ? c->episodeNavigator()->currentIndex() : -1;
    };
    p.changeMediaSource = [c](domain::MediaSource source) {
        return changeSource(c, std::move(source));
    };
    p.applyAspectRatio = [c](domain::PlayerDisplayMode mode) { return applyAspect(c, mode); };
    p.changeAudioTrack = [c](int index) { return changeAudio(c, index); };
    p.changeSubtitle = [c](int index) { return changeSubtitle(c, index); };
    p.prefetch = [s](QString id) { s->read(playbackInfoPrefetchServiceProvider).prefetch(id); };
    p.localizations = localizations;
    _presenter = std::make_unique<PlayerPanelPresenter>(std::move(p));

    _picker = std::make_unique<QuickFolderPicker>(qmlEngine(this));
    ScreenshotController::Options o;
    o.settings = &s->read(playbackSettingsStoreProvider);
    o.folderPicker = _picker.get();
    o.clipboard = _clipboard.get();
    o.localizations = localizations;
    _screenshots = std::make_unique<ScreenshotController>(*engine, std::move(o));

    PlayerShortcutHandler::Callbacks k;
    QPointer<PlayerEngine> e(engine);
    k.onPlayPause = [e] {
        fireAndForget(togglePause(e), AppLogger::player(), QStringLiteral("播放暂停失败"),
                      LogLevel::Warning);
    };
    k.onSkip = [c, e](int seconds) {
        if (!c || !e)
            return;
        double target = std::max(0.0, e->position() + seconds);
        if (e->duration() > 0)
            target = std::min(target, e->duration());
        c->seek(PlayerPageControllers::Duration(qint64(target * 1e6)));
    };
    k.getVolume = [c] {
        return c && c->volumeController() ? c->volumeController()->volume() : 1.0;
    };
    k.onSetVolume = [c](double v) {
        if (c && c->volumeController())
            c->volumeController()->setVolume(v);
    };
    k.onToggleMute = [c] {
        if (c && c->volumeController())
            c->volumeController()->toggleMute();
    };
    k.onNextEpisode = [c] {
        if (c && c->episodeNavigator())
            c->episodeNavigator()->playNext();
    };
    k.onPreviousEpisode = [c] {
        if (c && c->episodeNavigator())
            c->episodeNavigator()->playPrevious();
    };
    QPointer<ScreenshotController> shots(_screenshots.get());
    k.onScreenshot = [shots] {
        if (shots)
            shots->take();
    };
    QPointer<PlayerPanelPresenter> presenter(_presenter.get());
    k.onShowInfo = [presenter] {
        if (presenter)
            presenter->showInfoPanel();
    };
    QPointer<PlayerPageController> page(_session);
    k.onGoBack = [presenter, page] {
        // Back closes an open drawer first, then leaves the page.
        if (presenter && presenter->drawerActive())
            presenter->closeDrawer();
        else if (page)
            page->release();
    };
    k.isDisposed = [c] { return !c || c->isDisposed(); };
    k.isControlsVisible = [c] {
        return c && c->controlsVisibility() && c->controlsVisibility()->showControls();
    };
    k.onShowControls = [c] {
        if (c && c->controlsVisibility())
            c->controlsVisibility()->showControlsUI();
    };
    k.onLongPressStart = [e, s] {
        const double speed = s->read(playbackSettingsStoreProvider).getLongPressSpeed();
        s->read(playbackStateProvider).setPlaybackSpeed(speed);
        if (e)
            fireAndForget(writeSpeed(e, speed), AppLogger::player(), QStringLiteral("倍速失败"),
                          LogLevel::Warning);
    };
    k.onLongPressEnd = [e, s] {
        s->read(playbackStateProvider).setPlaybackSpeed(1.0);
        if (e)
            fireAndForget(writeSpeed(e, 1.0), AppLogger::player(), QStringLiteral("倍速失败"),
                          LogLevel::Warning);
    };
    _shortcuts = std::make_unique<PlayerShortcutHandler>(std::move(k), Clock::system());
    fireAndForget(_shortcuts->initSettings(s->read(playbackSettingsStoreProvider)),
                  AppLogger::getLogger(QStringLiteral("PlayerShortcutHandler")),
                  QStringLiteral("快捷键设置读取失败"), LogLevel::Warning);
    Q_EMIT controllersChanged();
}

SubtitleSearchModel* PlayerPanelHost::newSubtitleSearch(QObject* owner) {
    ProviderScope* s = scope();
    SubtitleSearchModel::Options o;
    if (s)
        o.subtitleLanguage = s->read(subtitleSettingsStoreProvider).getSubtitleLanguage();
    o.localizations = [this] { return texts(); };
    auto* model = new SubtitleSearchModel(_controllers ? _controllers->subtitleService() : nullptr,
                                          std::move(o), owner);
    QQmlEngine::setObjectOwnership(model, QQmlEngine::CppOwnership);
    return model;
}

bool PlayerPanelHost::keyPressed(int key, int modifiers, bool autoRepeat) {
    return _shortcuts && _shortcuts->handleKeyPress(key, modifiers, autoRepeat);
}

bool PlayerPanelHost::keyReleased(int key, int modifiers, bool autoRepeat) {
    return _shortcuts && _shortcuts->handleKeyRelease(key, modifiers, autoRepeat);
}

void PlayerPanelHost::setReadingInfo(bool reading) {
    if (_readingInfo == reading)
        return;
    _readingInfo = reading;
    if (reading) {
        _infoTimer->start(std::chrono::milliseconds(1000));
        fireAndForget(readInfo(), AppLogger::player(), QStringLiteral("播放信息读取失败"),
                      LogLevel::Warning);
    } else {
        _infoTimer->stop();
    }
    Q_EMIT infoRowsChanged();
}

QCoro::Task<> PlayerPanelHost::readInfo() {
    QPointer<PlayerPanelHost> self(this);
    QPointer<PlayerEngine> engine = _controllers ? _controllers->engine() : nullptr;
    if (!engine)
        co_return;
    _infoBusy = true;
    static const QStringList names{QStringLiteral("file-format"),
                                   QStringLiteral("video-codec"),
                                   QStringLiteral("audio-codec-name"),
                                   QStringLiteral("width"),
                                   QStringLiteral("height"),
                                   QStringLiteral("container-fps"),
                                   QStringLiteral("video-bitrate"),
                                   QStringLiteral("audio-bitrate"),
                                   QStringLiteral("demuxer-cache-duration"),
                                   QStringLiteral("frame-drop-count")};
    QVariantMap values;
    for (const QString& name : names) {
        if (!engine)
            break;
        auto read = engine->readProperty(name);
        values.insert(name, co_await std::move(read));
    }
    if (!self)
        co_return;
    _infoBusy = false;
    _infoRows = infoRowsFrom(values, texts());
    Q_EMIT infoRowsChanged();
}

QVariantList PlayerPanelHost::infoRowsFrom(const QVariantMap& v, const AppLocalizations& l10n) {
    auto text = [&](const char* key) {
        const QVariant value = v.value(QString::fromLatin1(key));
        return value.isValid() && !value.toString().isEmpty() ? value.toString()
                                                              : QStringLiteral("-");
    };
    auto kbps = [&](const char* key) {
        const QVariant value = v.value(QString::fromLatin1(key));
        return value.isValid() && value.toDouble() > 0
                   ? QStringLiteral("%1 kbps").arg(qRound64(value.toDouble() / 1000))
                   : QStringLiteral("-");
    };
    const QVariant w = v.value(QStringLiteral("width"));
    const QVariant h = v.value(QStringLiteral("height"));
    const QString size = w.isValid() && h.isValid()
                             ? QStringLiteral("%1 × %2").arg(w.toInt()).arg(h.toInt())
                             : QStringLiteral("-");
    const QVariant fps = v.value(QStringLiteral("container-fps"));
    const QVariant cache = v.value(QStringLiteral("demuxer-cache-duration"));
    auto row = [](const QString& label, const QString& value) {
        return QVariantMap{{QStringLiteral("label"), label}, {QStringLiteral("value"), value}};
    };
    return {row(l10n.playerContainer(), text("file-format")),
            row(l10n.playerInfoVideoCodec(), text("video-codec")),
            row(l10n.playerInfoAudioCodec(), text("audio-codec-name")),
            row(l10n.playerInfoResolution(), size),
            row(l10n.playerFps(),
                fps.isValid() ? QString::number(fps.toDouble(), 'f', 2) : QStringLiteral("-")),
            row(l10n.playerInfoVideoBitrate(), kbps("video-bitrate")),
            row(l10n.playerInfoAudioBitrate(), kbps("audio-bitrate")),
            row(l10n.playerInfoCache(),
                cache.isValid() ? QStringLiteral("%1 s").arg(cache.toDouble(), 0, 'f', 1)
                                : QStringLiteral("-")),
            row(l10n.playerInfoDroppedFrames(), text("frame-drop-count"))};
}

#include "moc_player_panel_host.cpp"

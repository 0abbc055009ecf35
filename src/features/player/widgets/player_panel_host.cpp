/*
 * Lets QML follow one session and reach what belongs to its current playback. The session's
 * assembly is held weakly in _controllers, and the presenter, drawer and screenshot getters read
 * through it, giving null while there is none. Both setSession and the session's engineChanged
 * lead to rebuild, which swaps the assembly and announces it. Setting readingInfo runs a separate
 * loop, in which a repeating timer starts a coroutine that asks the engine for its properties and
 * publishes them as label/value rows. Application state comes from the AppScope, with fallbacks
 * for when none exists.
 */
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
#include "features/player/page/player_page_view_model.h"
#include "features/player/playback/player_controls_visibility_controller.h"
#include "features/player/playback/player_episode_navigator.h"
#include "features/player/page/player_page_assembly.h"
#include "features/player/playback/player_track_controller.h"
#include "features/player/playback/player_volume_controller.h"
#include "features/player/subtitle/subtitle_service.h"
#include "features/player/widgets/system_screenshot_services.h"
#include "shared/ui/app_scope.h"
#include "shared/ui/responsive_utils.h"

PlayerPanelHost::PlayerPanelHost(QObject* parent) : QObject(parent) {
    _infoTimer = Clock::system().createTimer();
    _infoTimer->setSingleShot(false);
    connect(_infoTimer.get(), &Timer::timeout, this, [this] {
        // A tick that finds the previous read still waiting on the engine is dropped, so slow
        // reads do not pile up behind the timer.
        if (!_infoBusy)
            fireAndForget(readInfo(), AppLogger::player(), QStringLiteral("播放信息读取失败"),
                          LogLevel::Warning);
    });
}

// Defined here because the header only forward-declares Timer, and destroying the unique_ptr needs
// the complete type.
PlayerPanelHost::~PlayerPanelHost() = default;

QObject* PlayerPanelHost::session() const {
    return _session;
}

void PlayerPanelHost::setSession(QObject* session) {
    // An object of another type casts to null, so it clears the session just as passing null does.
    auto* typed = qobject_cast<PlayerPageViewModel*>(session);
    if (typed == _session)
        return;
    // Without this the old session's engineChanged would keep triggering rebuild for a session
    // that is no longer shown.
    if (_session)
        disconnect(_session, nullptr, this, nullptr);
    _session = typed;
    if (_session)
        connect(_session, &PlayerPageViewModel::engineChanged, this, &PlayerPanelHost::rebuild);
    // Emitted before rebuild, so a handler of sessionChanged still sees the previous presenter,
    // drawer and screenshot controller; the new ones are announced by controllersChanged.
    Q_EMIT sessionChanged();
    rebuild();
}

ProviderScope* PlayerPanelHost::scope() const {
    AppScope* app = AppScope::instance();
    return app ? &app->scope() : nullptr;
}

AppLocalizations PlayerPanelHost::texts() const {
    ProviderScope* s = scope();
    // Built anew on each call, so the texts follow a change of the interface language as soon as
    // they are asked for again.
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

// Safe to call repeatedly: an unchanged assembly emits nothing. itemName shares
// controllersChanged, so bound views re-read the name when the assembly changes, not when the
// cached item alone does.
void PlayerPanelHost::rebuild() {
    PlayerPageAssembly* controllers = _session ? _session->controllers() : nullptr;
    if (controllers == _controllers)
        return;
    _controllers = controllers;
    Q_EMIT controllersChanged();
}

PlayerPanelPresenter* PlayerPanelHost::presenter() const {
    return _controllers ? _controllers->panelPresenter() : nullptr;
}

ScreenshotController* PlayerPanelHost::screenshots() const {
    return _controllers ? _controllers->screenshotController() : nullptr;
}

SubtitleSearchModel* PlayerPanelHost::newSubtitleSearch(QObject* owner) {
    ProviderScope* s = scope();
    SubtitleSearchModel::Options o;
    if (s)
        o.subtitleLanguage = s->read(subtitleSettingsStoreProvider).getSubtitleLanguage();
    // Passed as a function, not a value, so the model can ask for the texts in the language that
    // is current at that moment.
    o.localizations = [this] { return texts(); };
    // The subtitle service is taken from the assembly of this moment; after an episode switch a
    // new model is needed to get the new one.
    auto* model = new SubtitleSearchModel(_controllers ? _controllers->subtitleService() : nullptr,
                                          std::move(o), owner);
    // An object returned from an invokable without a parent may be claimed by the QML engine and
    // garbage-collected; explicit C++ ownership leaves its lifetime to the owner.
    QQmlEngine::setObjectOwnership(model, QQmlEngine::CppOwnership);
    return model;
}

void PlayerPanelHost::setReadingInfo(bool reading) {
    if (_readingInfo == reading)
        return;
    _readingInfo = reading;
    if (reading) {
        _infoTimer->start(std::chrono::milliseconds(1000));
        // The first read starts at once, since the timer's first tick comes only after a full
        // second.
        fireAndForget(readInfo(), AppLogger::player(), QStringLiteral("播放信息读取失败"),
                      LogLevel::Warning);
    } else {
        // Only later ticks stop: a read under way still finishes and publishes, and the last rows
        // stay in _infoRows.
        _infoTimer->stop();
    }
    Q_EMIT infoRowsChanged();
}

QCoro::Task<> PlayerPanelHost::readInfo() {
    // The host and the engine can both be destroyed while the coroutine is suspended, so each is
    // watched through a QPointer and tested after a wait before it is used again.
    QPointer<PlayerPanelHost> self(this);
    // Looked up on each pass, so after an episode switch the next tick reads from the new engine.
    // Without an engine the pass ends before _infoBusy is set, and later ticks can try again.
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
        // When the engine goes away midway the values read so far are kept; the missing keys turn
        // into "-" in infoRowsFrom.
        if (!engine)
            break;
        auto read = engine->readProperty(name);
        values.insert(name, co_await std::move(read));
    }
    // Must come before any member is touched, because the loop above may have resumed after the
    // host was destroyed.
    if (!self)
        co_return;
    _infoBusy = false;
    _infoRows = infoRowsFrom(values, texts());
    Q_EMIT infoRowsChanged();
}

QVariantList PlayerPanelHost::infoRowsFrom(const QVariantMap& v, const AppLocalizations& l10n) {
    // Missing and empty values both become "-", while a real zero is kept: 0 dropped frames shows
    // as "0".
    auto text = [&](const char* key) {
        const QVariant value = v.value(QString::fromLatin1(key));
        return value.isValid() && !value.toString().isEmpty() ? value.toString()
                                                              : QStringLiteral("-");
    };
    // Divides by 1000 and rounds, so 127600 becomes "128 kbps". Zero or a negative rate counts as
    // unknown and gives "-".
    auto kbps = [&](const char* key) {
        const QVariant value = v.value(QString::fromLatin1(key));
        return value.isValid() && value.toDouble() > 0
                   ? QStringLiteral("%1 kbps").arg(qRound64(value.toDouble() / 1000))
                   : QStringLiteral("-");
    };
    const QVariant w = v.value(QStringLiteral("width"));
    const QVariant h = v.value(QStringLiteral("height"));
    // Needs both sides: 1920 and 1080 give "1920 × 1080", but a width alone gives "-".
    const QString size = w.isValid() && h.isValid()
                             ? QStringLiteral("%1 × %2").arg(w.toInt()).arg(h.toInt())
                             : QStringLiteral("-");
    const QVariant fps = v.value(QStringLiteral("container-fps"));
    const QVariant cache = v.value(QStringLiteral("demuxer-cache-duration"));
    auto row = [](const QString& label, const QString& value) {
        return QVariantMap{{QStringLiteral("label"), label}, {QStringLiteral("value"), value}};
    };
    // The order here is the order of the rows in the panel. Frame rate keeps two decimals (23.976
    // becomes "23.98") and the cache one (12.34 becomes "12.3 s").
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

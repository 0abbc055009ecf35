/*
 * Keeps the player's volume as a factor with a mute state, and writes both to the engine as one
 * percentage, where muted is 0. Only setVolume() starts the save timer; remote, initial and
 * engine-reported values are never stored by themselves. Engine writes are fire-and-forget, so the
 * state here runs ahead of the engine's answer. dispose() saves what is waiting and turns later
 * volume calls into no-ops. A smaller class holds the saved brightness and resets it through a
 * callback.
 */
#include "features/player/playback/player_volume_controller.h"

#include <algorithm>
#include <exception>

#include "core/utils/clock.h"
#include "core/utils/fire_and_forget.h"
#include "features/player/engine/player_engine.h"

namespace {

QString percentText(double percent) {
    return QString::number(percent, 'f', 0);
}

}  // namespace

PlayerVolumeController::PlayerVolumeController(PlayerEngine* engine, Clock& clock,
                                               std::function<void(double)> save, QObject* parent)
    : QObject(parent),
      LogMixin(QStringLiteral("PlayerVolumeController")),
      _engine(engine),
      _clock(clock),
      _save(std::move(save)) {}

// Defined here because the header only forward-declares Timer, and destroying the unique_ptr needs
// the complete type.
PlayerVolumeController::~PlayerVolumeController() = default;

void PlayerVolumeController::applyToEngine(double engineVolume) {
    if (!_engine || _disposed)
        return;
    // The lambda captures nothing: its closure is gone before the coroutine ends, whereas
    // parameters are kept in the coroutine frame. The QPointer is empty if the engine was
    // destroyed meanwhile.
    fireAndForget(
        [](QPointer<PlayerEngine> engine, double value) -> QCoro::Task<> {
            if (!engine)
                co_return;
            auto writing = engine->writeProperty(QStringLiteral("volume"), QString::number(value));
            co_await std::move(writing);
        }(_engine, std::clamp(engineVolume, 0.0, 200.0)),
        logger(), QStringLiteral("设置音量失败"), LogLevel::Warning);
}

void PlayerVolumeController::setVolume(double volume) {
    if (_disposed)
        return;
    if (_saveTimer)
        _saveTimer->stop();
    _volume = std::clamp(volume, 0.0, kMaximum);
    _muted = _volume == 0.0;
    // Stays true until save() runs, so a series of changes less than kSaveDelay apart counts as
    // one adjustment and is saved once.
    _adjusting = true;
    applyToEngine(_volume * 100);
    if (!_saveTimer) {
        _saveTimer = _clock.createTimer();
        _saveTimer->setSingleShot(true);
        connect(_saveTimer.get(), &Timer::timeout, this, [this] { save(); });
    }
    _saveTimer->start(kSaveDelay);
    logInfo(QStringLiteral("音量: ") + percentText(volume * 100) + QStringLiteral("%"));
    Q_EMIT changed();
}

void PlayerVolumeController::save() {
    if (_disposed)
        return;
    _adjusting = false;
    if (_save)
        _save(_volume);
    Q_EMIT changed();
}

void PlayerVolumeController::flushPendingSave() {
    if (_saveTimer && _saveTimer->isActive()) {
        _saveTimer->stop();
        save();
    }
}

void PlayerVolumeController::toggleMute() {
    if (_disposed)
        return;
    _muted = !_muted;
    // Unmuting at volume 0 would stay silent, so it goes to 100 % instead.
    if (!_muted && _volume == 0.0)
        _volume = 1.0;
    applyToEngine(_muted ? 0.0 : _volume * 100);
    logInfo(QStringLiteral("音量: 静音切换 -> ") +
            (_muted ? QStringLiteral("静音") : QStringLiteral("取消静音")));
    Q_EMIT changed();
}

void PlayerVolumeController::mute() {
    if (_disposed || _muted)
        return;
    _volumeBeforeMute = _volume;
    _muted = true;
    applyToEngine(0.0);
    logInfo(QStringLiteral("音量: 静音"));
    Q_EMIT changed();
}

void PlayerVolumeController::unmute() {
    if (_disposed || !_muted)
        return;
    _muted = false;
    // The engine may have reported the 0 written by mute() back through updateVolumeFromPlayer().
    // A volume of 0.6 is then 0 here, and comes back from _volumeBeforeMute as 60 on the engine's
    // scale.
    if (_volume == 0.0)
        _volume = _volumeBeforeMute > 0.0 ? _volumeBeforeMute : 1.0;
    applyToEngine(_volume * 100);
    logInfo(QStringLiteral("音量: 取消静音"));
    Q_EMIT changed();
}

void PlayerVolumeController::setVolumeFromRemote(double percent) {
    if (_disposed)
        return;
    _volume = std::clamp(percent / 100.0, 0.0, kMaximum);
    _muted = _volume == 0.0;
    applyToEngine(std::clamp(percent, 0.0, 200.0));
    logInfo(QStringLiteral("音量: 远程设置 ") + percentText(percent) + QStringLiteral("%"));
    Q_EMIT changed();
}

// Takes over the engine's own value without writing it back, which would echo, and leaves the mute
// state as it is.
void PlayerVolumeController::updateVolumeFromPlayer(double engineVolume) {
    if (_disposed)
        return;
    _volume = engineVolume / 100.0;
    Q_EMIT changed();
}

void PlayerVolumeController::setInitialVolume(double volume) {
    if (_disposed)
        return;
    _volume = std::clamp(volume, 0.0, kMaximum);
    _muted = _volume == 0.0;
    applyToEngine(_volume * 100);
    Q_EMIT changed();
}

void PlayerVolumeController::dispose() {
    if (_disposed)
        return;
    // A change still waiting for its save is saved now: a volume set just
    // before the page closes is the one the next player should start with.
    flushPendingSave();
    // Set only after the flush, because save() returns at once on a disposed controller.
    _disposed = true;
    _saveTimer.reset();
}

PlayerBrightnessController::PlayerBrightnessController(std::function<void()> resetService,
                                                       QObject* parent)
    : QObject(parent),
      LogMixin(QStringLiteral("PlayerBrightnessController")),
      _resetService(std::move(resetService)) {}

void PlayerBrightnessController::setInitialBrightness(double value) {
    // A negative value means none was saved, and the default of 0.5 stays.
    if (value < 0.0)
        return;
    _brightness = std::clamp(value, 0.0, 1.0);
}

void PlayerBrightnessController::resetToSystem() {
    if (!_resetService)
        return;
    try {
        _resetService();
    } catch (const std::exception& error) {
        logWarning(QStringLiteral("重置系统亮度失败"), error);
    }
}

#include "moc_player_volume_controller.cpp"

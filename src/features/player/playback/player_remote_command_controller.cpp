/*
 * Turns remote commands from the bus into actions on the open player. subscribe() ties the bus
 * signals to the handle… methods, which log the command, match its name as exact text and pass it
 * to a page callback, the volume controller or the engine. Pause and seek prefer the page's
 * callback and use the engine only when none is set. Missing callbacks, gone objects, unknown
 * names and unreadable arguments leave a command without effect. Engine calls run as detached
 * coroutines, so they hold weak pointers and look at them again before use. dispose() ends it all
 * for good, as nothing clears its flag.
 */
#include "features/player/playback/player_remote_command_controller.h"

#include <QStringList>

#include "core/logging/app_logger.h"
#include "core/utils/fire_and_forget.h"
#include "features/player/engine/player_engine.h"
#include "features/player/playback/player_volume_controller.h"

namespace {

Logger& log() {
    return AppLogger::player();
}

// Log form of the arguments. QMap iterates in key order, so equal maps give equal text, such as
// {Index: 2, Volume: 50}; an empty map gives {}.
QString mapText(const QMap<QString, QString>& map) {
    QStringList parts;
    for (auto it = map.cbegin(); it != map.cend(); ++it)
        parts.append(it.key() + QStringLiteral(": ") + it.value());
    return QStringLiteral("{") + parts.join(QStringLiteral(", ")) + QStringLiteral("}");
}

// An integer text, with an optional sign; nothing else.
std::optional<int> parseInt(const QString& text) {
    // toInt() reports failure through ok for empty text, a fraction such as "2.5" and values
    // outside int, so these give nullopt, while " -1 " is trimmed and gives -1.
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

}  // namespace

// Bus, engine and volume controller are not owned: QPointer members turn null when one is
// destroyed, hence the checks before each use. No command arrives until subscribe() is called.
PlayerRemoteCommandController::PlayerRemoteCommandController(websocket::RemoteCommandBus& bus,
                                                             PlayerEngine* engine,
                                                             PlayerVolumeController* volume,
                                                             Callbacks callbacks, QObject* parent)
    : QObject(parent),
      _bus(&bus),
      _engine(engine),
      _volume(volume),
      _callbacks(std::move(callbacks)) {}

// Disconnects before the members go away, so no bus signal can reach a handler that uses them.
PlayerRemoteCommandController::~PlayerRemoteCommandController() {
    dispose();
}

// Kept apart from Callbacks so that they can be set after construction. Until then the stream
// index commands are logged and dropped; a later call replaces both.
void PlayerRemoteCommandController::bindTrackCallbacks(
    std::function<void(int)> onAudioStreamIndex, std::function<void(int)> onSubtitleStreamIndex) {
    _onAudio = std::move(onAudioStreamIndex);
    _onSubtitle = std::move(onSubtitleStreamIndex);
}

// Meant to run once: a second call would append another set of connections beside the first. After
// dispose() it does nothing.
void PlayerRemoteCommandController::subscribe() {
    if (!_bus || _disposed)
        return;
    log().info(QStringLiteral("Subscribe remote commands"));
    _subscriptions.append(_bus->onPlayCommand(
        this, [this](const websocket::RemotePlayCommand& c) { handlePlayCommand(c); }));
    _subscriptions.append(_bus->onPlaystateCommand(
        this, [this](const websocket::RemotePlaystateCommand& c) { handlePlaystateCommand(c); }));
    _subscriptions.append(_bus->onGeneralCommand(
        this, [this](const websocket::RemoteGeneralCommand& c) { handleGeneralCommand(c); }));
    _subscriptions.append(_bus->onDisplayMessage(
        this, [this](const websocket::RemoteDisplayMessage& m) { handleDisplayMessage(m); }));
    _subscriptions.append(_bus->onServerStatus(
        this, [this](const websocket::ServerStatusEvent& e) { handleServerStatus(e); }));
}

// The flag is set before disconnecting because the handlers are public and can also be called
// directly; they return at once when they see it. Calling this again is harmless, since the list
// is then empty.
void PlayerRemoteCommandController::dispose() {
    _disposed = true;
    for (const QMetaObject::Connection& connection : std::as_const(_subscriptions))
        QObject::disconnect(connection);
    _subscriptions.clear();
}

void PlayerRemoteCommandController::handlePlayCommand(const websocket::RemotePlayCommand& command) {
    if (_disposed)
        return;
    log().info(QStringLiteral("Remote play command: itemIds=") +
               command.itemIds.join(QStringLiteral(",")) + QStringLiteral(", playCommand=") +
               command.playCommand);
}

void PlayerRemoteCommandController::handlePlaystateCommand(
    const websocket::RemotePlaystateCommand& command) {
    if (_disposed)
        return;
    log().info(QStringLiteral("Remote playstate command: ") + command.command);
    const QString& name = command.command;
    if (name == u"Stop") {
        if (_callbacks.stop)
            _callbacks.stop();
    } else if (name == u"Pause") {
        setPaused(true);
    } else if (name == u"Unpause") {
        setPaused(false);
    } else if (name == u"PlayPause") {
        // The current state is the wanted paused value: playing (true) asks for a pause, paused
        // (false) asks to go on. Without an isPlaying callback this counts as not playing and
        // therefore unpauses.
        const bool playing = _callbacks.isPlaying ? _callbacks.isPlaying() : false;
        setPaused(playing);
    } else if (name == u"NextTrack") {
        if (_callbacks.next)
            _callbacks.next();
    } else if (name == u"PreviousTrack") {
        if (_callbacks.previous)
            _callbacks.previous();
    } else if (name == u"Seek") {
        // Ticks are tenths of a microsecond: 15'000'000 ticks / 10 = 1'500'000 us, or 1.5 s. A
        // seek without a position is ignored rather than taken as 0.
        if (command.seekPositionTicks)
            seekTo(Duration(*command.seekPositionTicks / 10));
    }
}

void PlayerRemoteCommandController::handleGeneralCommand(
    const websocket::RemoteGeneralCommand& command) {
    if (_disposed)
        return;
    log().info(QStringLiteral("Remote general command: ") + command.name +
               QStringLiteral(" args=") + mapText(command.arguments));
    const QString& name = command.name;
    if (name == u"SetAudioStreamIndex") {
        // A missing Index argument reads as empty text, fails to parse and leaves the track alone.
        // Negative numbers are passed on unchanged, so the bound callback has to deal with them.
        if (const auto index = parseInt(command.arguments.value(QStringLiteral("Index")));
            index && _onAudio)
            _onAudio(*index);
    } else if (name == u"SetSubtitleStreamIndex") {
        if (const auto index = parseInt(command.arguments.value(QStringLiteral("Index")));
            index && _onSubtitle)
            _onSubtitle(*index);
    } else if (name == u"ToggleFullscreen") {
        if (_callbacks.toggleFullscreen)
            _callbacks.toggleFullscreen();
    } else if (name == u"SetVolume") {
        // The number goes on as it was sent; no range is applied at this point.
        if (const auto volume = parseInt(command.arguments.value(QStringLiteral("Volume")));
            volume && _volume)
            _volume->setVolumeFromRemote(*volume);
    } else if (name == u"Mute") {
        if (_volume)
            _volume->mute();
    } else if (name == u"Unmute") {
        if (_volume)
            _volume->unmute();
    } else if (name == u"ToggleMute") {
        if (_volume)
            _volume->toggleMute();
    } else if (name == u"SetPlaybackRate") {
        bool ok = false;
        const double rate =
            command.arguments.value(QStringLiteral("PlaybackRate")).trimmed().toDouble(&ok);
        if (ok)
            setRate(rate);
    }
}

void PlayerRemoteCommandController::handleDisplayMessage(
    const websocket::RemoteDisplayMessage& message) {
    if (_disposed)
        return;
    log().info(QStringLiteral("Remote display message: ") + message.header + QStringLiteral(" - ") +
               message.text);
    // An empty header becomes nullopt, so the callback can tell a message without a title by
    // testing the optional alone.
    if (_callbacks.displayMessage)
        _callbacks.displayMessage(message.text, message.header.isEmpty()
                                                    ? std::nullopt
                                                    : std::optional<QString>(message.header));
}

void PlayerRemoteCommandController::handleServerStatus(const websocket::ServerStatusEvent& event) {
    if (_disposed)
        return;
    log().info(QStringLiteral("Remote server status: ") + websocket::logText(event.type));
    if (_callbacks.serverStatus)
        _callbacks.serverStatus(event.type);
}

// The page's callback wins, so that the page can do its own work around a pause; the engine is
// addressed directly only when there is none.
void PlayerRemoteCommandController::setPaused(bool paused) {
    if (_callbacks.setPaused) {
        _callbacks.setPaused(paused);
        return;
    }
    if (!_engine)
        return;
    PlayerEngine::setPausedLater(_engine, paused, log(), QStringLiteral("远程暂停切换失败"));
}

void PlayerRemoteCommandController::seekTo(Duration position) {
    if (_callbacks.seekTo) {
        _callbacks.seekTo(position);
        return;
    }
    if (!_engine)
        return;
    // The lambda captures nothing and takes its values as parameters: a coroutine copies
    // parameters into its frame, while captures would die with the temporary lambda at the first
    // suspension. The QPointer lets it end quietly if the engine is gone.
    fireAndForget(
        [](QPointer<PlayerEngine> engine, qint64 us) -> QCoro::Task<> {
            if (!engine)
                co_return;
            auto seeking = engine->seekTo(std::chrono::microseconds(us));
            co_await std::move(seeking);
        }(_engine, position.count()),
        log(), QStringLiteral("远程跳转失败"), LogLevel::Warning);
}

void PlayerRemoteCommandController::setRate(double rate) {
    // A rate at or below 0 would stall or break the engine; one above its
    // maximum is refused by it. The first is ignored, the second held.
    if (!(rate > 0.0)) {
        // The test is written as !(rate > 0.0) so that NaN, for which every comparison is false,
        // lands here as well.
        log().info(QStringLiteral("Remote playback rate ignored: ") + QString::number(rate));
        return;
    }
    // 250 becomes 100, and 1.5 stays 1.5.
    const double taken = std::min(rate, kMaximumRate);
    if (!_engine)
        return;
    fireAndForget(
        [](QPointer<PlayerEngine> engine, QPointer<PlayerRemoteCommandController> self,
           double value) -> QCoro::Task<> {
            if (!engine)
                co_return;
            auto writing = engine->setSpeed(value);
            // The controller or its page may go away during this wait, so self and its disposed
            // flag are tested before the callback is touched. A refused speed isn't reported.
            const EngineStatus status = co_await std::move(writing);
            if (!self || self->_disposed || !status.ok())
                co_return;
            // Passes the held value, not the one asked for, so the playback state shows what the
            // engine runs at.
            if (self->_callbacks.rateApplied)
                self->_callbacks.rateApplied(value);
        }(_engine, this, taken),
        log(), QStringLiteral("远程设置播放速度失败"), LogLevel::Warning);
}

#include "moc_player_remote_command_controller.cpp"

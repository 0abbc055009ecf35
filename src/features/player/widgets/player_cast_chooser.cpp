/*
 * Lists the sessions that can take over playback and sends the playing item to the picked one.
 * Each state change of the notifier rebuilds the candidates and their rows together, so a row
 * number from the view indexes both lists. A pick runs as a coroutine, and _sending turns further
 * picks away while the request is pending. The outcome reaches the sent or failed callback, unless
 * the chooser was destroyed in the meantime.
 */
#include "features/player/widgets/player_cast_chooser.h"

#include "core/logging/app_logger.h"
#include "core/providers/play_on_device_notifier.h"
#include "core/utils/fire_and_forget.h"
#include "features/player/playback/player_progress_controller.h"
#include "shared/widgets/cast_rules.h"

// _notifier reads _options, not the moved-from parameter, so _options has to stay declared first.
PlayerCastChooser::PlayerCastChooser(Options options, QObject* parent)
    : QObject(parent), _options(std::move(options)), _notifier(_options.sessions) {
    if (_notifier)
        connect(_notifier, &NotifierBase::stateChanged, this, [this] {
            // Rows are rebuilt before the signal, as QML reads them in response to it.
            rebuild();
            Q_EMIT changed();
        });
    // The notifier may already hold sessions, and its signal reports just later changes.
    rebuild();
}

bool PlayerCastChooser::loading() const {
    return _notifier && _notifier->state().isLoadingDevices;
}

void PlayerCastChooser::rebuild() {
    if (!_notifier)
        return;
    const QString self = _options.deviceId ? _options.deviceId() : QString();
    _candidates =
        CastRules::candidates(_notifier->state().availableSessions, self, CastRules::Clients::any)
            .sessions;
    _rows.clear();
    for (const api::SessionSessionInfo& session : std::as_const(_candidates)) {
        _rows.append(
            QVariantMap{{QStringLiteral("label"), CastRules::label(session, _options.nowPlaying)}});
    }
}

void PlayerCastChooser::open() {
    if (_notifier) {
        const PlayOnDeviceState& state = _notifier->state();
        AppLogger::player().info(CastRules::openLogLine(state.availableSessions));
        if (CastRules::loadsOnOpen(int(state.availableSessions.size()), state.isLoadingDevices))
            fireAndForget(_notifier->loadSessions(), AppLogger::player(),
                          QStringLiteral("[PlayOnDevice] 加载设备列表"));
    }
    // Does not wait for the load; rows that arrive later show up through stateChanged.
    Q_EMIT openRequested();
}

void PlayerCastChooser::choose(int row) {
    if (_sending || row < 0 || row >= _candidates.size() || !_options.send)
        return;
    fireAndForget(sendTo(_candidates.at(row)), AppLogger::player(),
                  QStringLiteral("[PlayOnDevice] POST /Playing 失败"));
}

// Takes the session by value: a rebuild during the await replaces _candidates, and a reference
// into it would dangle.
QCoro::Task<> PlayerCastChooser::sendTo(api::SessionSessionInfo session) {
    const QPointer<PlayerCastChooser> self(this);
    const QString itemId = _options.itemId ? _options.itemId() : QString();
    const qint64 ticks =
        PlayerProgressController::ticksOf(_options.position ? _options.position().count() : 0);
    const QString device = session.deviceName.value_or(QString());
    const QString sessionId = session.id.value_or(QString());
    AppLogger::player().info(QStringLiteral("[PlayOnDevice] 远程播放: itemId=") + itemId +
                             QStringLiteral(" → ") + device + QStringLiteral(", ticks=") +
                             QString::number(ticks));
    _sending = true;
    Q_EMIT changed();
    auto sent = _options.send(sessionId, {itemId}, ticks);
    try {
        co_await std::move(sent);
    } catch (const std::exception& error) {
        AppLogger::player().error(
            QStringLiteral("[PlayOnDevice] POST /Playing 失败: ") + error.what(), error);
        // The chooser may be gone after the await, so members are touched only past this check;
        // the logging above needs none of them.
        if (!self)
            co_return;
        _sending = false;
        Q_EMIT changed();
        if (_options.failed)
            _options.failed(error);
        co_return;
    }
    AppLogger::player().info(QStringLiteral("[PlayOnDevice] POST /Playing 成功 (204)"));
    if (!self)
        co_return;
    // Cleared before the callback, since the player leaves through sent and nothing here may use
    // the chooser afterwards.
    _sending = false;
    Q_EMIT changed();
    if (_options.sent)
        _options.sent(device);
}

#include "moc_player_cast_chooser.cpp"

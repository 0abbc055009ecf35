/*
 * Keeps the record of a remote playback target and publishes a changed copy through setState
 * whenever something about it is learned. Input comes from three subscriptions made in the
 * constructor (connection state, Sessions messages, playstate commands) and from direct calls that
 * load, select or disconnect a session. Messages and commands are ignored until a session is
 * selected, so selection has to come first. The disposed flag and a lifetime guard stop a session
 * load that resumes after the notifier has ended.
 */
#include "core/providers/play_on_device_notifier.h"

#include "core/utils/json_dom.h"

#include "core/foundation/ordered_json.h"
#include "core/logging/app_logger.h"
#include "core/utils/fire_and_forget.h"
#include "core/utils/lifetime_guard.h"
#include "core/websocket/remote_command_bus.h"

namespace {

Logger& log() {
    return AppLogger::player();
}

// The api models read parsed simdjson objects; a frame's part is handed over as text.
std::optional<api::PlayerStateInfo> readPlayState(const websocket::Json& playState) {
    // The parser owns the memory that root points into, so it has to stay alive until fromJson has
    // built its own model.
    simdjson::dom::parser parser;
    const std::string text = playState.dump();
    simdjson::dom::element root;
    if (parser.parse(text).get(root) != simdjson::SUCCESS || !root.is_object()) {
        return std::nullopt;
    }
    return api::PlayerStateInfo::fromJson(json::Object(root.get_object()));
}

// What the target plays now. An entry without an item plays nothing; an item
// that cannot be read keeps the one known before, as nothing better is known.
std::optional<api::BaseItemDto> readNowPlaying(const websocket::Json& entry,
                                               const std::optional<api::BaseItemDto>& current) {
    const auto item = entry.find("NowPlayingItem");
    if (item == entry.end() || item->is_null())
        return std::nullopt;
    if (!item->is_object())
        return current;
    simdjson::dom::parser parser;
    const std::string text = item->dump();
    simdjson::dom::element root;
    if (parser.parse(text).get(root) != simdjson::SUCCESS || !root.is_object())
        return current;
    // The text is valid JSON by now, but the model may still reject its contents; a throw then
    // keeps the item known before instead of losing the whole update.
    try {
        return api::BaseItemDto::fromJson(json::Object(root.get_object()));
    } catch (const std::exception&) {
        return current;
    }
}

}  // namespace

PlayOnDeviceNotifier::PlayOnDeviceNotifier(websocket::WebSocketManager& manager,
                                           websocket::RemoteCommandBus& bus,
                                           PlayOnDeviceSessions& client, QObject* parent)
    : Notifier(parent), _client(client) {
    // The three connection handles are kept so that dispose can end the subscriptions while this
    // object still exists.
    _connectionSubscription =
        QObject::connect(&manager, &websocket::WebSocketManager::connectionState, this,
                         [this](websocket::ConnectionState state) { _onConnectionState(state); });
    _sessionsSubscription =
        QObject::connect(&manager, &websocket::WebSocketManager::messages, this,
                         [this](const websocket::WebSocketMessage& message) {
                             if (message.type == websocket::SessionMessageType::sessions) {
                                 _handleSessionsMessage(message);
                             }
                         });
    _playstateSubscription = bus.onPlaystateCommand(
        this, [this](const websocket::RemotePlaystateCommand& c) { _onPlaystateCommand(c); });
}

PlayOnDeviceNotifier::~PlayOnDeviceNotifier() {
    dispose();
}

void PlayOnDeviceNotifier::dispose() {
    // Disconnecting stops new calls but not a loadSessions already waiting for its answer; that
    // one reads this flag when it resumes. Calling dispose twice is harmless, which matters
    // because the destructor calls it again.
    _disposed = true;
    QObject::disconnect(_playstateSubscription);
    QObject::disconnect(_sessionsSubscription);
    QObject::disconnect(_connectionSubscription);
}

void PlayOnDeviceNotifier::_onConnectionState(websocket::ConnectionState state) {
    const auto previous = _lastConnectionState;
    // The new state is stored before the early return, so each call compares with the one directly
    // before it. Only a change into connected reports capabilities: connected, connected reports
    // once, while connected, another state, connected reports twice. The stored state starts
    // empty, so a first connected counts as a change.
    _lastConnectionState = state;
    if (state != websocket::ConnectionState::connected ||
        previous == websocket::ConnectionState::connected) {
        return;
    }
    log().info(QStringLiteral("[PlayOnDevice] WebSocket 已连接，上报设备能力"));
    fireAndForget(_client.reportCapabilities(), log(),
                  QStringLiteral("[PlayOnDevice] 上报设备能力失败"));
}

void PlayOnDeviceNotifier::_handleSessionsMessage(const websocket::WebSocketMessage& message) {
    if (!_mounted() || !state().selectedSession || !state().selectedSession->id) {
        return;
    }
    if (!message.data) {
        return;
    }
    // The data may be an array of sessions or a single session object; both become one list of
    // pointers. They point into the message, so they are valid only during this call.
    QList<const websocket::Json*> entries;
    if (message.data->is_array()) {
        for (const auto& element : *message.data) {
            if (element.is_object()) {
                entries << &element;
            }
        }
    } else if (message.data->is_object()) {
        entries << &*message.data;
    } else {
        return;
    }
    const std::string wanted = state().selectedSession->id->toStdString();
    for (const websocket::Json* entry : entries) {
        const auto id = entry->find("Id");
        // An entry without an id cannot be the target, so the search goes on with the next one.
        if (id == entry->end() || id->is_null()) {
            continue;
        }
        if (!id->is_string()) {
            return;  // a malformed entry ends this message
        }
        if (id->get<std::string>() != wanted) {
            continue;
        }
        const auto playState = entry->find("PlayState");
        // The target was found but has no usable play state, so nothing is published, not even a
        // new playing item.
        if (playState == entry->end() || playState->is_null() || !playState->is_object()) {
            return;
        }
        std::optional<api::PlayerStateInfo> read;
        try {
            read = readPlayState(*playState);
        } catch (const std::exception&) {
            return;
        }
        if (!read) {
            return;
        }
        // Position always comes from the frame, while pause, mute and volume fall back to the
        // known value when the frame leaves them unset. With paused = true and volume 40 known, a
        // frame holding position 500 and volume 55 gives position 500, paused = true, volume 55.
        // Other fields of the play state start again from their defaults.
        const auto current = state().remotePlayState.value_or(api::PlayerStateInfo{});
        api::PlayerStateInfo merged;
        merged.positionTicks = read->positionTicks;
        merged.isPaused = read->isPaused ? read->isPaused : current.isPaused;
        merged.isMuted = read->isMuted ? read->isMuted : current.isMuted;
        merged.volumeLevel = read->volumeLevel ? read->volumeLevel : current.volumeLevel;
        // Play state and item go into one copy, so observers get both in a single change.
        PlayOnDeviceState next = state();
        next.remotePlayState = merged;
        next.remoteMediaItem = readNowPlaying(*entry, state().remoteMediaItem);
        setState(std::move(next));
        return;
    }
}

void PlayOnDeviceNotifier::_onPlaystateCommand(const websocket::RemotePlaystateCommand& command) {
    if (!_mounted() || !state().selectedSession) {
        return;
    }
    if (command.command == QLatin1String("Stop")) {
        // A stop resets the whole record, so the selection and the loaded session list go too;
        // later messages are ignored until a session is selected again.
        setState(PlayOnDeviceState{});
        return;
    }
    if (command.command != QLatin1String("Pause") && command.command != QLatin1String("Unpause")) {
        return;
    }
    // Starts from the full known play state, so position, volume and mute survive a pause. Without
    // a known state, only the pause flag is filled in.
    api::PlayerStateInfo next = state().remotePlayState.value_or(api::PlayerStateInfo{});
    next.isPaused = command.command == QLatin1String("Pause");
    PlayOnDeviceState updated = state();
    updated.remotePlayState = next;
    setState(std::move(updated));
}

QCoro::Task<> PlayOnDeviceNotifier::loadSessions() {
    if (!_mounted()) {
        co_return;
    }
    // Taken before the first suspension, because the notifier may be destroyed while the request
    // runs. After the await the guard has to be tested before _mounted(), which reads a member.
    const LifetimeGuard guard = guardOf(this);
    log().info(QStringLiteral("[PlayOnDevice] 加载设备列表..."));
    PlayOnDeviceState loading = state();
    loading.isLoadingDevices = true;
    setState(std::move(loading));
    // Reads the state at the time it is called, so changes made during the request are kept and
    // only the loading flag is cleared.
    auto clearLoading = [this] {
        PlayOnDeviceState done = state();
        done.isLoadingDevices = false;
        setState(std::move(done));
    };
    // Without a token no request is made; the flag is cleared again and the earlier session list
    // stays.
    if (!_client.hasAccessToken()) {
        clearLoading();
        co_return;
    }
    try {
        const QList<api::SessionSessionInfo> sessions = co_await _client.getSessions();
        if (!guard || !_mounted()) {
            co_return;
        }
        // This count is for the log line only; the list is stored unfiltered.
        int ours = 0;
        for (const auto& session : sessions) {
            ours += session.client == QStringLiteral("Zirv") ? 1 : 0;
        }
        log().info(QStringLiteral("[PlayOnDevice] 设备列表加载完成: ") +
                   QString::number(sessions.size()) + QStringLiteral(" 个会话（") +
                   QString::number(ours) + QStringLiteral(" 个 Zirv）"));
        for (const auto& session : sessions) {
            log().debug(QStringLiteral("[PlayOnDevice]   设备: ") +
                        session.deviceName.value_or(QString()) + QStringLiteral(" (") +
                        session.client.value_or(QString()) + QStringLiteral("), id=") +
                        session.id.value_or(QString()) + QStringLiteral(", remoteControl=") +
                        (session.supportsRemoteControl.value_or(false) ? QStringLiteral("true")
                                                                       : QStringLiteral("false")) +
                        QStringLiteral(", commands=[") +
                        session.supportedCommands.value_or(QStringList()).join(", ") +
                        QStringLiteral("]"));
        }
        // The state is read again after the await. Reusing the copy made before it would undo a
        // selection or play state that arrived in the meantime.
        PlayOnDeviceState loaded = state();
        loaded.availableSessions = sessions;
        loaded.isLoadingDevices = false;
        setState(std::move(loaded));
    } catch (const std::exception& error) {
        // A destroyed notifier leaves silently. One that is disposed but still alive logs the
        // failure and leaves its state alone.
        if (!guard) {
            co_return;
        }
        log().warning(QStringLiteral("[PlayOnDevice] 加载设备列表失败: "), error);
        if (_mounted()) {
            clearLoading();
        }
    }
}

void PlayOnDeviceNotifier::selectSession(const std::optional<api::SessionSessionInfo>& session) {
    PlayOnDeviceState next = state();
    if (!session) {
        log().info(QStringLiteral("[PlayOnDevice] 切换到当前设备（本地播放）"));
        // Only the flag changes here; disconnectDevice is the call that clears the selection and
        // the remote state.
        next.isCasting = false;
    } else {
        log().info(QStringLiteral("[PlayOnDevice] 选择设备: ") +
                   session->deviceName.value_or(QString()) + QStringLiteral(" (") +
                   session->client.value_or(QString()) + QStringLiteral("), id=") +
                   session->id.value_or(QString()));
        next.selectedSession = session;
        next.isCasting = true;
        // What the session list already knows about the target is used at once, so its item and
        // play state are there before the next Sessions message arrives.
        if (session->nowPlayingItem) {
            next.remoteMediaItem = session->nowPlayingItem;
        }
        if (session->playState) {
            next.remotePlayState = session->playState;
        }
    }
    setState(std::move(next));
}

void PlayOnDeviceNotifier::disconnectDevice() {
    // The name is read before the reset, which clears the selection it comes from. With no
    // selection it is empty.
    const QString name = state().selectedSession
                             ? state().selectedSession->deviceName.value_or(QString())
                             : QString();
    log().info(QStringLiteral("[PlayOnDevice] 断开与 ") + name + QStringLiteral(" 的连接"));
    setState(PlayOnDeviceState{});
}

void PlayOnDeviceNotifier::updateRemotePlayState(const api::PlayerStateInfo& playState) {
    PlayOnDeviceState next = state();
    // Replaces the play state as a whole, without the fallback to known values that Sessions
    // messages get.
    next.remotePlayState = playState;
    setState(std::move(next));
}

#include "moc_play_on_device_notifier.cpp"

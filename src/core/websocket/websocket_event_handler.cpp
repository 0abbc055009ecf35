#include "core/websocket/websocket_event_handler.h"

#include "core/foundation/ordered_json.h"
#include "core/logging/app_logger.h"
#include "core/utils/clock.h"
#include "core/utils/fire_and_forget.h"
#include "core/websocket/remote_command_bus.h"
#include "core/websocket/remote_command_reader.h"
#include "core/websocket/websocket_manager.h"

namespace websocket {

namespace {

Logger& log() {
    return AppLogger::emby();
}

const Json* member(const Json& object, const char* key) {
    const auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

}  // namespace

WebSocketEventHandler::WebSocketEventHandler(WebSocketManager& manager, ItemCacheSink& cache,
                                             ReconnectReconciler& reconciler, Clock& clock,
                                             RemoteCommandBus& bus)
    : _manager(manager),
      _cache(cache),
      _reconciler(reconciler),
      _clock(clock),
      _bus(bus),
      _startMs(clock.monotonicMs()) {}

WebSocketEventHandler::~WebSocketEventHandler() {
    for (const auto& connection : std::as_const(_subscriptions)) {
        QObject::disconnect(connection);
    }
}

QString WebSocketEventHandler::elapsedTag() const {
    return QStringLiteral("t=+") +
           QStringLiteral("%1").arg(_clock.monotonicMs() - _startMs, 6, 10, QLatin1Char('0')) +
           QStringLiteral("ms");
}

bool WebSocketEventHandler::isRefreshPending() const {
    return _refreshTimer && _refreshTimer->isActive();
}

void WebSocketEventHandler::startListening() {
    log().info(QStringLiteral("开始监听 WebSocket 事件"));
    _subscribeToEvents();
}

void WebSocketEventHandler::_subscribeToEvents() {
    for (const auto& connection : std::as_const(_subscriptions)) {
        QObject::disconnect(connection);
    }
    _subscriptions.clear();
    using Handler = void (WebSocketEventHandler::*)(const WebSocketMessage&);
    const std::pair<SessionMessageType, Handler> handlers[] = {
        {SessionMessageType::libraryChanged, &WebSocketEventHandler::_handleLibraryChanged},
        {SessionMessageType::userDataChanged, &WebSocketEventHandler::_handleUserDataChanged},
        {SessionMessageType::play, &WebSocketEventHandler::_handlePlayCommand},
        {SessionMessageType::playstate, &WebSocketEventHandler::_handlePlaystateCommand},
        {SessionMessageType::playbackStopped, &WebSocketEventHandler::_handlePlaybackStopped},
        {SessionMessageType::generalCommand, &WebSocketEventHandler::_handleGeneralCommand},
        {SessionMessageType::serverRestarting, &WebSocketEventHandler::_handleServerRestarting},
        {SessionMessageType::serverShuttingDown, &WebSocketEventHandler::_handleServerShuttingDown},
        {SessionMessageType::restartRequired, &WebSocketEventHandler::_handleRestartRequired},
        {SessionMessageType::userUpdated, &WebSocketEventHandler::_handleUserUpdated},
        {SessionMessageType::userDeleted, &WebSocketEventHandler::_handleUserDeleted},
        {SessionMessageType::notificationAdded, &WebSocketEventHandler::_handleNotificationAdded},
    };
    for (const auto& [type, method] : handlers) {
        _subscriptions << QObject::connect(
            _manager.onMessageType(type), &MessageStream::message, this,
            [this, handler = method](const WebSocketMessage& message) {
                try {
                    (this->*handler)(message);
                } catch (const std::exception& error) {
                    // A value of the wrong type ends this one message only.
                    log().debug(QStringLiteral("忽略无法解析的消息: ") + valueName(message.type) +
                                QStringLiteral(" - ") + QString::fromUtf8(error.what()));
                }
            });
    }
    log().info(QStringLiteral("已订阅所有 WebSocket 事件"));
    fireAndForget(_reconciler.reconcileAfterReconnect(), log(),
                  QStringLiteral("重连后增量对账失败"));
}

void WebSocketEventHandler::stopListening() {
    log().info(QStringLiteral("停止监听 WebSocket 事件"));
    for (const auto& connection : std::as_const(_subscriptions)) {
        QObject::disconnect(connection);
    }
    _subscriptions.clear();
    _refreshTimer.reset();
}

void WebSocketEventHandler::_handleLibraryChanged(const WebSocketMessage& message) {
    const Json* data = message.object();
    if (!data) {
        return;
    }
    auto list = [data](const char* key) { return RemoteCommandReader::idList(member(*data, key)); };
    const QStringList added = list("ItemsAdded");
    const QStringList updated = list("ItemsUpdated");
    const QStringList removed = list("ItemsRemoved");
    const QStringList folders = list("Folders");
    const QStringList foldersAddedTo = list("FoldersAddedTo");
    const QStringList foldersRemovedFrom = list("FoldersRemovedFrom");
    const QStringList collectionFolders = list("CollectionFolders");
    const Json* isEmpty = member(*data, "IsEmpty");
    const QString isEmptyText = isEmpty ? RemoteCommandReader::textOf(*isEmpty) : "null";

    log().info(elapsedTag() + " LibraryChanged added=" + QString::number(added.size()) +
               " updated=" + QString::number(updated.size()) +
               " removed=" + QString::number(removed.size()) + " folders(+" +
               QString::number(foldersAddedTo.size()) + "/-" +
               QString::number(foldersRemovedFrom.size()) +
               ") collectionFolders=" + QString::number(collectionFolders.size()) +
               " folders=" + QString::number(folders.size()) + " isEmpty=" + isEmptyText);

    for (const QString& id : removed) {
        fireAndForget(_cache.invalidateMediaItem(id), log(), QStringLiteral("缓存删除失败: ") + id);
    }
    if (!removed.isEmpty() && onItemsRemoved) {
        onItemsRemoved(removed);
    }
    for (const QString& id : updated) {
        _cache.markStale(id);
    }
    const bool anyChange = !added.isEmpty() || !updated.isEmpty() || !removed.isEmpty() ||
                           !folders.isEmpty() || !foldersAddedTo.isEmpty() ||
                           !foldersRemovedFrom.isEmpty() || !collectionFolders.isEmpty();
    if (anyChange) {
        log().info(elapsedTag() + " LibraryChanged 决策=触发刷新 " +
                   QString::number(kLibraryRefreshDebounceMs) + "ms 防抖 → onLibraryChanged");
        _triggerGlobalRefresh();
    } else {
        log().info(elapsedTag() +
                   " LibraryChanged 决策=跳过(no-op refresh) 原因=6个变更数组全为空");
    }
}

void WebSocketEventHandler::_triggerGlobalRefresh() {
    if (_refreshTimer) {
        _refreshTimer->stop();
    }
    log().info(elapsedTag() + " _triggerGlobalRefresh 调度 " +
               QString::number(kLibraryRefreshDebounceMs) + "ms 防抖");
    _refreshTimer = _clock.createTimer();
    _refreshTimer->setSingleShot(true);
    QObject::connect(_refreshTimer.get(), &Timer::timeout, this,
                     [this] { _invalidateLibraryProviders(); });
    _refreshTimer->start(std::chrono::milliseconds(kLibraryRefreshDebounceMs));
}

void WebSocketEventHandler::_invalidateLibraryProviders() {
    log().info(elapsedTag() + " _invalidateLibraryProviders → 触发媒体库 Provider 刷新");
    if (onLibraryChanged) {
        onLibraryChanged();
    }
}

void WebSocketEventHandler::_invalidateItemProvider() {
    log().debug(QStringLiteral("触发项目 Provider 刷新"));
    if (onUserDataChanged) {
        onUserDataChanged();
    }
}

void WebSocketEventHandler::_handleUserDataChanged(const WebSocketMessage& message) {
    const Json* data = message.object();
    if (!data) {
        return;
    }
    log().debug(QStringLiteral("收到 UserDataChanged 事件"));
    const Json* list = member(*data, "UserDataList");
    if (list && list->is_array() && !list->empty()) {
        int count = 0;
        for (const Json& entry : *list) {
            if (!entry.is_object()) {
                throw std::invalid_argument("UserDataList entry is not an object");
            }
            const Json* id = member(entry, "ItemId");
            if (!id || !id->is_string()) {
                continue;
            }
            const QString itemId = RemoteCommandReader::textOf(*id);
            fireAndForget(_cache.updateUserData(itemId, entry), log(),
                          QStringLiteral("用户数据更新失败: ") + itemId);
            ++count;
        }
        log().info(QStringLiteral("用户数据批量变更: ") + QString::number(count) +
                   QStringLiteral(" 项"));
    } else {
        const Json* id = member(*data, "ItemId");
        const Json* userData = member(*data, "UserData");
        if (!id || !id->is_string() || !userData || !userData->is_object()) {
            return;
        }
        const QString itemId = RemoteCommandReader::textOf(*id);
        log().info(QStringLiteral("用户数据变更: ") + itemId);
        fireAndForget(_cache.updateUserData(itemId, *userData), log(),
                      QStringLiteral("用户数据更新失败: ") + itemId);
    }
    _invalidateItemProvider();
}

void WebSocketEventHandler::_handlePlayCommand(const WebSocketMessage& message) {
    const auto command = RemoteCommandReader::play(message);
    if (!command) {
        return;
    }
    log().info(QStringLiteral("收到远程播放命令: items=[") + command->itemIds.join(", ") +
               QStringLiteral("]"));
    _bus.emitPlayCommand(*command);
}

void WebSocketEventHandler::_handlePlaystateCommand(const WebSocketMessage& message) {
    const auto command = RemoteCommandReader::playstate(message);
    if (!command) {
        return;
    }
    log().info(QStringLiteral("收到远程播放状态命令: ") + command->command);
    _bus.emitPlaystateCommand(*command);
}

void WebSocketEventHandler::_handlePlaybackStopped(const WebSocketMessage&) {
    log().debug(QStringLiteral("收到 PlaybackStopped 事件"));
    if (onPlaybackStopped) {
        onPlaybackStopped();
    }
}

void WebSocketEventHandler::_handleGeneralCommand(const WebSocketMessage& message) {
    const auto command = RemoteCommandReader::generalCommand(message);
    if (!command) {
        return;
    }
    if (const auto* display = std::get_if<RemoteDisplayMessage>(&*command)) {
        log().info(QStringLiteral("收到通用命令: DisplayMessage"));
        _bus.emitDisplayMessage(*display);
    } else {
        const auto& general = std::get<RemoteGeneralCommand>(*command);
        log().info(QStringLiteral("收到通用命令: ") + general.name);
        _bus.emitGeneralCommand(general);
    }
}

void WebSocketEventHandler::_handleServerRestarting(const WebSocketMessage& message) {
    log().warning(QStringLiteral("服务器正在重启"));
    _bus.emitServerStatus({ServerStatusType::restarting, message.sequence});
}

void WebSocketEventHandler::_handleServerShuttingDown(const WebSocketMessage& message) {
    log().warning(QStringLiteral("服务器正在关闭"));
    _bus.emitServerStatus({ServerStatusType::shuttingDown, message.sequence});
}

void WebSocketEventHandler::_handleRestartRequired(const WebSocketMessage& message) {
    log().info(QStringLiteral("服务器需要重启"));
    _bus.emitServerStatus({ServerStatusType::restartRequired, message.sequence});
}

void WebSocketEventHandler::_handleUserUpdated(const WebSocketMessage&) {
    log().info(QStringLiteral("用户信息已更新"));
    if (onUserUpdated) {
        onUserUpdated();
    }
}

void WebSocketEventHandler::_handleUserDeleted(const WebSocketMessage&) {
    log().warning(QStringLiteral("用户已被删除"));
}

void WebSocketEventHandler::_handleNotificationAdded(const WebSocketMessage&) {
    log().debug(QStringLiteral("收到新通知"));
}

}  // namespace websocket

#include "moc_websocket_event_handler.cpp"

#include "core/api/session_api_mixin.h"

#include "core/api/action_request.h"
#include "core/api/api_path.h"
#include "core/api/reply_read.h"
#include "core/foundation/ordered_json.h"
#include "core/logging/app_logger.h"

namespace {

QString queryText(const ApiQuery& query) {
    QStringList parts;
    for (const QueryItem& item : query.items())
        parts.append(item.value ? item.key + QLatin1Char('=') + *item.value : item.key);
    return parts.join(QLatin1Char('&'));
}

}  // namespace

const QString& SessionApiMixin::supportedCommands() {
    static const QString commands = QStringLiteral(
        "MoveUp,MoveDown,MoveLeft,MoveRight,PageUp,PageDown,PreviousLetter,NextLetter,ToggleOsd,"
        "ToggleContextMenu,Select,Back,TakeScreenshot,GoHome,GoToSettings,VolumeUp,VolumeDown,"
        "Mute,Unmute,ToggleMute,SetVolume,SetAudioStreamIndex,SetSubtitleStreamIndex,"
        "ToggleFullscreen,DisplayContent,DisplayMessage,GoToSearch,SetPlaybackRate");
    return commands;
}

QCoro::Task<> SessionApiMixin::reportCapabilities() {
    ApiRequest request = ApiRequest::make("POST", QStringLiteral("/Sessions/Capabilities"));
    request.query.add(QStringLiteral("PlayableMediaTypes"), QStringLiteral("Audio,Video"))
        .add(QStringLiteral("SupportedCommands"), supportedCommands())
        .add(QStringLiteral("SupportsMediaControl"), true)
        .add(QStringLiteral("SupportsSync"), false);
    Logger& log = EmbyApiHost::log();
    try {
        const ApiResponse response = co_await host().send(std::move(request));
        // A server may answer with 204 No Content: any 2xx status is a success.
        if (response.statusCode >= 200 && response.statusCode < 300)
            log.info(QStringLiteral("上报设备能力成功"));
        else
            log.warning(QStringLiteral("上报设备能力返回非预期状态码: ") +
                        QString::number(response.statusCode));
    } catch (const ApiException& error) {
        log.error(QStringLiteral("上报设备能力失败"), error);
    }
}

QCoro::Task<QList<api::SessionSessionInfo>> SessionApiMixin::getSessions() {
    const ApiResponse response = co_await host().send(ApiRequest::get(QStringLiteral("/Sessions")));
    co_return co_await host().readList(response, &reply::records<api::SessionSessionInfo>);
}

QCoro::Task<> SessionApiMixin::sendPlayCommand(QString sessionId, QStringList itemIds,
                                               std::optional<int64_t> startPositionTicks) {
    const QString userId = host().requireUserId();
    const std::optional<int64_t> start =
        startPositionTicks && *startPositionTicks > 0 ? startPositionTicks : std::nullopt;

    api::PlayRequest play;
    play.controllingUserId = userId;
    if (!itemIds.isEmpty())
        play.mediaSourceId = itemIds.first();
    play.startPositionTicks = start;
    play.itemIds = itemIds;
    play.playCommand = QStringLiteral("PlayNow");
    const nlohmann::ordered_json body = play.toJson();

    ApiRequest request =
        ApiRequest::withJson("POST", ApiPath(u"/Sessions").id(sessionId).add(u"/Playing"), body);
    for (const QString& id : itemIds)
        request.query.add(QStringLiteral("ItemIds"), id);
    request.query.add(QStringLiteral("PlayCommand"), QStringLiteral("PlayNow"))
        .add(QStringLiteral("StartPositionTicks"), start);

    AppLogger::player().info(QStringLiteral("[PlayOnDevice] 发送播放命令 query=") +
                             queryText(request.query) + QStringLiteral(" body=") +
                             QString::fromStdString(body.dump()));
    co_await api_action::sendOnce(host(), std::move(request));
}

QCoro::Task<> SessionApiMixin::sendPlaystateCommand(QString sessionId, QString command,
                                                    std::optional<int64_t> seekPositionTicks) {
    const QString userId = host().requireUserId();
    api::PlaystateRequest state;
    state.command = command;
    state.seekPositionTicks = seekPositionTicks;
    state.controllingUserId = userId;
    co_await api_action::sendOnce(
        host(), ApiRequest::withJson(
                    "POST", ApiPath(u"/Sessions").id(sessionId).add(u"/Playing").id(command),
                    state.toJson()));
}

QCoro::Task<> SessionApiMixin::sendGeneralCommand(QString sessionId, api::GeneralCommand command) {
    host().requireUserId();
    co_await api_action::sendOnce(
        host(), ApiRequest::withJson("POST", ApiPath(u"/Sessions").id(sessionId).add(u"/Command"),
                                     command.toJson()));
}

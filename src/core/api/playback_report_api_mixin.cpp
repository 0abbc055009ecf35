/*
 * Reports the start, progress and stop of a playback to the server, each as a POST whose JSON body
 * comes from a static builder. Every report calls requireUserId first, then builds its body and
 * hands the request to api_action::send. Nothing is carried over from one report to the next here,
 * so the caller passes the ids and the position each time. The bodies differ in how they show a
 * missing value: some keys become null, others are left out.
 */
#include "core/api/playback_report_api_mixin.h"

#include <QUuid>

#include "core/api/action_request.h"
#include "core/foundation/ordered_json.h"

namespace {

std::string str(const QString& s) {
    return s.toStdString();
}

}  // namespace

nlohmann::ordered_json PlaybackReportApiMixin::startReportBody(
    const QString& itemId, const QString& mediaSourceId,
    const std::optional<QString>& playSessionId, const PlaybackStartOptions& options) {
    nlohmann::ordered_json body;
    body["ItemId"] = str(itemId);
    body["MediaSourceId"] = str(mediaSourceId);
    // A missing audio index is sent as null, while progressReportBody leaves the key out.
    if (options.audioStreamIndex)
        body["AudioStreamIndex"] = *options.audioStreamIndex;
    else
        body["AudioStreamIndex"] = nullptr;
    body["SubtitleStreamIndex"] = nullptr;
    // Without a position the start is reported at 0.
    body["PositionTicks"] = options.positionTicks.value_or(0);
    body["IsPaused"] = false;
    body["IsMuted"] = false;
    body["PlayMethod"] = str(options.playMethod.value_or(QStringLiteral("DirectPlay")));
    // Without a session id a new random one is written, so two calls with the same arguments then
    // give different bodies. The id is only in the body and is not returned separately.
    body["PlaySessionId"] =
        str(playSessionId.value_or(QUuid::createUuid().toString(QUuid::WithoutBraces)));
    body["CanSeek"] = true;
    return body;
}

nlohmann::ordered_json PlaybackReportApiMixin::progressReportBody(
    const QString& itemId, const QString& mediaSourceId, int64_t positionTicks, bool isPaused,
    const QString& playMethod, const std::optional<QString>& playSessionId,
    std::optional<int> audioStreamIndex, std::optional<int> subtitleStreamIndex) {
    nlohmann::ordered_json body;
    body["ItemId"] = str(itemId);
    body["MediaSourceId"] = str(mediaSourceId);
    body["PositionTicks"] = positionTicks;
    body["IsPaused"] = isPaused;
    body["IsMuted"] = false;
    body["PlayMethod"] = str(playMethod);
    // A missing session id is sent as null here, whereas the stop report omits the key.
    if (playSessionId)
        body["PlaySessionId"] = str(*playSessionId);
    else
        body["PlaySessionId"] = nullptr;
    // Present only when known: audio index 1 with no subtitle index adds "AudioStreamIndex": 1 and
    // no subtitle key. Index 0 is written too, since the test is for presence and not for the
    // value.
    if (audioStreamIndex)
        body["AudioStreamIndex"] = *audioStreamIndex;
    if (subtitleStreamIndex)
        body["SubtitleStreamIndex"] = *subtitleStreamIndex;
    return body;
}

nlohmann::ordered_json PlaybackReportApiMixin::stopReportBody(
    const QString& itemId, const QString& mediaSourceId,
    const std::optional<QString>& playSessionId, int64_t positionTicks) {
    nlohmann::ordered_json body;
    body["ItemId"] = str(itemId);
    body["MediaSourceId"] = str(mediaSourceId);
    body["PositionTicks"] = positionTicks;
    // The only optional key of this body; the other three are always written.
    if (playSessionId)
        body["PlaySessionId"] = str(*playSessionId);
    return body;
}

QCoro::Task<> PlaybackReportApiMixin::reportPlaybackStart(QString itemId, QString mediaSourceId,
                                                          std::optional<QString> playSessionId,
                                                          PlaybackStartOptions options,
                                                          CancelToken cancel) {
    // The result is not used: the call is made for its check, before any body is built or sent.
    host().requireUserId();
    ApiRequest request =
        ApiRequest::withJson("POST", QStringLiteral("/Sessions/Playing"),
                             startReportBody(itemId, mediaSourceId, playSessionId, options));
    // The token travels inside the request, so it must be set before the request is moved into
    // send.
    request.cancel = std::move(cancel);
    co_await api_action::send(host(), std::move(request));
}

QCoro::Task<> PlaybackReportApiMixin::reportPlaybackProgress(
    QString itemId, QString mediaSourceId, int64_t positionTicks, bool isPaused, QString playMethod,
    std::optional<QString> playSessionId, std::optional<int> audioStreamIndex,
    std::optional<int> subtitleStreamIndex, CancelToken cancel) {
    // As a coroutine, this method hands a failure of the check to whoever awaits the task.
    host().requireUserId();
    ApiRequest request = ApiRequest::withJson(
        "POST", QStringLiteral("/Sessions/Playing/Progress"),
        progressReportBody(itemId, mediaSourceId, positionTicks, isPaused, playMethod,
                           playSessionId, audioStreamIndex, subtitleStreamIndex));
    request.cancel = std::move(cancel);
    co_await api_action::send(host(), std::move(request));
}

QCoro::Task<> PlaybackReportApiMixin::reportPlaybackStopped(QString itemId, QString mediaSourceId,
                                                            std::optional<QString> playSessionId,
                                                            int64_t positionTicks) {
    // A player window has no home page to leave maintenance mode from: its stop
    // report still goes out, and a real answer ends the mode.
    host().requireUserId();
    // This report takes no cancel token, unlike the other two, so a caller that cancels its other
    // work on closing does not stop it through one.
    ApiRequest request =
        ApiRequest::withJson("POST", QStringLiteral("/Sessions/Playing/Stopped"),
                             stopReportBody(itemId, mediaSourceId, playSessionId, positionTicks));
    // Set for this report alone; the start and progress reports leave the request's default.
    request.allowDuringMaintenance = true;
    co_await api_action::send(host(), std::move(request));
}

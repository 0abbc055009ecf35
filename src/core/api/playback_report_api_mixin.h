#pragma once

#include <QString>
#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <optional>

#include <QCoro/QCoroTask>

#include "core/api/emby_api_host.h"

// The optional parts of a start report.
struct PlaybackStartOptions {
    std::optional<int> audioStreamIndex;
    // "DirectPlay" when absent.
    std::optional<QString> playMethod;
    // 0 when absent.
    std::optional<int64_t> positionTicks;
};

// The three playback reports that keep the server's session of this device
// and the user's resume positions in step with the player. Each raises
// ApiException when the server refuses it, so the player can count failed
// reports. The start and progress reports end with the playback that sent
// them (their token); the stop report always goes out.
class PlaybackReportApiMixin : public EmbyApiMixin {
public:
    // Without a play session id a fresh one is sent.
    QCoro::Task<> reportPlaybackStart(QString itemId, QString mediaSourceId,
                                      std::optional<QString> playSessionId,
                                      PlaybackStartOptions options = {},
                                      CancelToken cancel = {});
    QCoro::Task<> reportPlaybackProgress(QString itemId, QString mediaSourceId,
                                         int64_t positionTicks, bool isPaused, QString playMethod,
                                         std::optional<QString> playSessionId,
                                         std::optional<int> audioStreamIndex = std::nullopt,
                                         std::optional<int> subtitleStreamIndex = std::nullopt,
                                         CancelToken cancel = {});
    QCoro::Task<> reportPlaybackStopped(QString itemId, QString mediaSourceId,
                                        std::optional<QString> playSessionId,
                                        int64_t positionTicks);

    // The bodies, keys in the order the server's log shows them.
    static nlohmann::ordered_json startReportBody(const QString& itemId,
                                                  const QString& mediaSourceId,
                                                  const std::optional<QString>& playSessionId,
                                                  const PlaybackStartOptions& options);
    static nlohmann::ordered_json progressReportBody(
        const QString& itemId, const QString& mediaSourceId, int64_t positionTicks, bool isPaused,
        const QString& playMethod, const std::optional<QString>& playSessionId,
        std::optional<int> audioStreamIndex, std::optional<int> subtitleStreamIndex);
    static nlohmann::ordered_json stopReportBody(const QString& itemId,
                                                 const QString& mediaSourceId,
                                                 const std::optional<QString>& playSessionId,
                                                 int64_t positionTicks);
};

#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <stop_token>

#include <QCoro/QCoroTask>

#include "core/logging/app_logger.h"
#include "core/media_server/media_server.h"

class Clock;
class EmbyApi;
class ProviderScope;
class Timer;
struct PlayerSessionState;
struct PlayerTrackState;

// Tells the server where a playback of one of its items stands: every 5
// seconds while it plays (every 30 after three failures in a row), at once
// after an audio change, and where it stopped. One per player page; a local
// file has no play session id and is never reported.
class PlayerProgressController : public QObject, private LogMixin {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kInterval{5000};
    static constexpr std::chrono::milliseconds kBackoffInterval{30000};
    static constexpr int kBackoffAfter = 3;

    // `api` is the playback's client; it must outlive the controller.
    PlayerProgressController(ProviderScope& scope, EmbyApi& api, Clock& clock, QString itemId,
                             QObject* parent = nullptr);
    ~PlayerProgressController() override;

    void startProgressSync();
    QCoro::Task<> reportPlaybackProgressChange(std::optional<int> audioStreamIndex);
    // At `savedPosition` (microseconds) when given, else where the playback stands.
    QCoro::Task<> reportPlaybackStopped(std::optional<int64_t> savedPositionUs = std::nullopt);
    QCoro::Task<> reportPlaybackStoppedToApi(QString mediaSourceId, QString playSessionId,
                                             int64_t positionTicks);
    void dispose();

    int consecutiveFailures() const { return _failures; }
    // A periodic report is on its way; the next is scheduled when it ends.
    bool isSyncing() const { return _syncing; }
    bool isDisposed() const { return _disposed; }

    // Engine microseconds as server ticks: x 10, held at the largest value on
    // overflow, 0 below 1.
    static int64_t ticksOf(int64_t microseconds);

    // The start report of a server playback: the session's play session id
    // and play method, the playing source, the selected audio stream (none
    // below 0) and the launch's start ticks (0 when none).
    static PlayStartRequest startRequest(const PlayerSessionState& session,
                                         const PlayerTrackState& tracks, const QString& itemId,
                                         std::optional<int64_t> startPositionTicks);
    // Sends it (the open does so one turn of the event loop after the stream
    // is open); a failure is only logged, on `logger`. It ends early, quietly,
    // once `cancel` is requested (the player that sent it went away).
    static QCoro::Task<> reportPlaybackStart(std::shared_ptr<MediaServer> server,
                                             PlayStartRequest request, Logger logger,
                                             std::stop_token cancel = {});
    // The stop report a page sends while it is torn down without having sent
    // its own, from the session's cached stop data: nothing without a
    // cached server. A failure is only logged.
    static QCoro::Task<> reportLateStop(PlayerSessionState session, QString itemId,
                                        int64_t positionUs, Logger logger);

private:
    void scheduleNextSync();
    QCoro::Task<> syncOnce();
    QCoro::Task<> syncProgress();
    QCoro::Task<> reportPlaybackProgress(int64_t positionUs, bool isPaused,
                                         std::optional<int> audioStreamIndex,
                                         std::optional<int> subtitleStreamIndex);
    void dropPrefetch();
    // The server has the stop: the cached item and the lists that hold it
    // take the position.
    QCoro::Task<> keepStopPosition(int64_t positionTicks);

    ProviderScope& _scope;
    EmbyApi& _api;
    Clock& _clock;
    QString _itemId;
    std::unique_ptr<Timer> _timer;
    // Progress reports still on their way end when the controller is disposed
    // or destroyed.
    std::stop_source _requests;
    bool _disposed = false;
    bool _syncing = false;
    int _failures = 0;
};

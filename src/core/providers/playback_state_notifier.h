#pragma once

#include <QString>
#include <chrono>
#include <optional>

#include "core/domain/player_display_mode.h"
#include "core/providers/notifier.h"

// What the open player is doing right now. A value: every change makes a new
// record (copyWith), which the notifier publishes.
struct PlaybackState {
    Q_GADGET
    Q_PROPERTY(bool isPlaying MEMBER isPlaying)
    Q_PROPERTY(qint64 positionMs READ positionMs)
    Q_PROPERTY(qint64 durationMs READ durationMs)
    Q_PROPERTY(qint64 bufferedPositionMs READ bufferedPositionMs)
    Q_PROPERTY(bool isBuffering MEMBER isBuffering)
    Q_PROPERTY(bool showBufferingUI MEMBER showBufferingUI)
    Q_PROPERTY(double bufferingPercentage MEMBER bufferingPercentage)
    Q_PROPERTY(qint64 cacheSpeed MEMBER cacheSpeed)
    Q_PROPERTY(double playbackSpeed MEMBER playbackSpeed)
    Q_PROPERTY(QString displayMode READ displayModeName)
    Q_PROPERTY(bool hasHoverPosition READ hasHoverPosition)
    Q_PROPERTY(qint64 hoverPositionMs READ hoverPositionMs)
    Q_PROPERTY(bool isHovering MEMBER isHovering)
    Q_PROPERTY(double frozenPlayProgress MEMBER frozenPlayProgress)
    Q_PROPERTY(bool progressSyncFailed MEMBER progressSyncFailed)
public:
    using Duration = std::chrono::microseconds;

    bool isPlaying = false;
    Duration position{0};
    // Zero while unknown.
    Duration duration{0};
    Duration bufferedPosition{0};
    bool isBuffering = false;
    // Shown only once buffering has lasted a while.
    bool showBufferingUI = false;
    // The engine's cache fill level, 0 to 100.
    double bufferingPercentage = 0.0;
    // Bytes per second.
    qint64 cacheSpeed = 0;
    double playbackSpeed = 1.0;
    domain::PlayerDisplayMode displayMode = domain::PlayerDisplayMode::auto_;
    // The media position under the pointer on the seek bar.
    std::optional<Duration> hoverPosition;
    bool isHovering = false;
    // The played fraction captured when a seek-bar drag started.
    double frozenPlayProgress = 0.0;
    bool progressSyncFailed = false;

    // The fields a copy replaces; a field left unset (or set to none) is
    // copied, so a hover position once set goes only with a reset.
    struct Changes {
        std::optional<bool> isPlaying;
        std::optional<Duration> position;
        std::optional<Duration> duration;
        std::optional<Duration> bufferedPosition;
        std::optional<bool> isBuffering;
        std::optional<bool> showBufferingUI;
        std::optional<double> bufferingPercentage;
        std::optional<qint64> cacheSpeed;
        std::optional<double> playbackSpeed;
        std::optional<domain::PlayerDisplayMode> displayMode;
        std::optional<Duration> hoverPosition;
        std::optional<bool> isHovering;
        std::optional<double> frozenPlayProgress;
        std::optional<bool> progressSyncFailed;
    };
    PlaybackState copyWith(const Changes& changes = {}) const;

    qint64 positionMs() const { return msOf(position); }
    qint64 durationMs() const { return msOf(duration); }
    qint64 bufferedPositionMs() const { return msOf(bufferedPosition); }
    QString displayModeName() const { return domain::playerDisplayModeName(displayMode); }
    bool hasHoverPosition() const { return hoverPosition.has_value(); }
    qint64 hoverPositionMs() const { return hoverPosition ? msOf(*hoverPosition) : 0; }

    bool operator==(const PlaybackState&) const = default;

private:
    static qint64 msOf(Duration d) {
        return std::chrono::duration_cast<std::chrono::milliseconds>(d).count();
    }
};

// Owns the current PlaybackState. Besides the whole record, each field is a
// property of its own with its own change signal: a view that shows the
// position is not woken by a change of the cache speed, and the other way
// round. A value equal to the current one changes nothing and announces
// nothing.
class PlaybackStateNotifier : public Notifier<PlaybackState> {
    Q_OBJECT
    Q_PROPERTY(PlaybackState state READ state NOTIFY stateChanged)
    Q_PROPERTY(bool isPlaying READ isPlaying NOTIFY isPlayingChanged)
    Q_PROPERTY(qint64 positionMs READ positionMs NOTIFY positionChanged)
    Q_PROPERTY(qint64 durationMs READ durationMs NOTIFY durationChanged)
    Q_PROPERTY(qint64 bufferedPositionMs READ bufferedPositionMs NOTIFY bufferedPositionChanged)
    Q_PROPERTY(bool isBuffering READ isBuffering NOTIFY isBufferingChanged)
    Q_PROPERTY(bool showBufferingUI READ showBufferingUI NOTIFY showBufferingUIChanged)
    Q_PROPERTY(
        double bufferingPercentage READ bufferingPercentage NOTIFY bufferingPercentageChanged)
    Q_PROPERTY(qint64 cacheSpeed READ cacheSpeed NOTIFY cacheSpeedChanged)
    Q_PROPERTY(double playbackSpeed READ playbackSpeed NOTIFY playbackSpeedChanged)
    Q_PROPERTY(QString displayMode READ displayMode NOTIFY displayModeChanged)
    Q_PROPERTY(bool hasHoverPosition READ hasHoverPosition NOTIFY hoverPositionChanged)
    Q_PROPERTY(qint64 hoverPositionMs READ hoverPositionMs NOTIFY hoverPositionChanged)
    Q_PROPERTY(bool isHovering READ isHovering NOTIFY isHoveringChanged)
    Q_PROPERTY(double frozenPlayProgress READ frozenPlayProgress NOTIFY frozenPlayProgressChanged)
    Q_PROPERTY(bool progressSyncFailed READ progressSyncFailed NOTIFY progressSyncFailedChanged)
public:
    using Duration = PlaybackState::Duration;

    explicit PlaybackStateNotifier(QObject* parent = nullptr) : Notifier(parent) {}

    // The record a notifier starts with and a reset returns to.
    static const PlaybackState& initialState();

    bool isPlaying() const { return state().isPlaying; }
    qint64 positionMs() const { return state().positionMs(); }
    qint64 durationMs() const { return state().durationMs(); }
    qint64 bufferedPositionMs() const { return state().bufferedPositionMs(); }
    bool isBuffering() const { return state().isBuffering; }
    bool showBufferingUI() const { return state().showBufferingUI; }
    double bufferingPercentage() const { return state().bufferingPercentage; }
    qint64 cacheSpeed() const { return state().cacheSpeed; }
    double playbackSpeed() const { return state().playbackSpeed; }
    QString displayMode() const { return state().displayModeName(); }
    bool hasHoverPosition() const { return state().hasHoverPosition(); }
    qint64 hoverPositionMs() const { return state().hoverPositionMs(); }
    bool isHovering() const { return state().isHovering; }
    double frozenPlayProgress() const { return state().frozenPlayProgress; }
    bool progressSyncFailed() const { return state().progressSyncFailed; }

    void setPlaying(bool playing);
    void updatePosition(Duration position);
    void updateDuration(Duration duration);
    void updateBufferedPosition(Duration position);
    void setBufferingInfo(bool isBuffering, bool showBufferingUI, double percentage);
    void setBufferingPercentage(double percentage);
    void setCacheSpeed(qint64 bytesPerSecond);
    void setPlaybackSpeed(double speed);
    void setDisplayMode(domain::PlayerDisplayMode mode);
    Q_INVOKABLE void setHovering(bool hovering);
    void setHoverPosition(Duration position);
    Q_INVOKABLE void setFrozenPlayProgress(double progress);
    void setProgressSyncFailed(bool failed);
    Q_INVOKABLE void reset();

Q_SIGNALS:
    void isPlayingChanged();
    void positionChanged();
    void durationChanged();
    void bufferedPositionChanged();
    void isBufferingChanged();
    void showBufferingUIChanged();
    void bufferingPercentageChanged();
    void cacheSpeedChanged();
    void playbackSpeedChanged();
    void displayModeChanged();
    void hoverPositionChanged();
    void isHoveringChanged();
    void frozenPlayProgressChanged();
    void progressSyncFailedChanged();

private:
    void apply(const PlaybackState::Changes& changes);
    void publish(PlaybackState next);
};

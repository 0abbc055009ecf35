#pragma once

#include <QDateTime>
#include <QString>
#include <chrono>
#include <optional>

#include "core/providers/notifier.h"

// The player page's shared states besides the playback state: seeking and
// start-up timing, the visibility of the controls and of the pointer, and
// the start-up error. Each lives as long as the provider scope, so the page
// resets them when it opens and after the last page closed.

struct PlayerUiState {
    Q_GADGET
    Q_PROPERTY(bool isSeeking MEMBER isSeeking)
    Q_PROPERTY(bool firstFrameLogged MEMBER firstFrameLogged)
    Q_PROPERTY(bool hasPendingResumePosition READ hasPendingResumePosition)
public:
    using Duration = std::chrono::microseconds;

    // From the seek request until the position reached the target, or while
    // the user drags the progress bar.
    bool isSeeking = false;
    std::optional<QDateTime> lastSeekTime;
    // The resume position still to apply once the engine plays.
    std::optional<Duration> pendingResumePosition;
    // The time to the first frame has been logged for this open.
    bool firstFrameLogged = false;
    std::optional<QDateTime> playStartTime;

    // What a copy replaces. For the three optional fields an unset change
    // keeps the old value and a change holding none clears it.
    struct Changes {
        std::optional<bool> isSeeking;
        std::optional<std::optional<QDateTime>> lastSeekTime;
        std::optional<std::optional<Duration>> pendingResumePosition;
        std::optional<bool> firstFrameLogged;
        std::optional<std::optional<QDateTime>> playStartTime;
    };
    PlayerUiState copyWith(const Changes& changes = {}) const;

    bool hasPendingResumePosition() const { return pendingResumePosition.has_value(); }
    bool operator==(const PlayerUiState&) const = default;
};

class PlayerUiStateNotifier : public Notifier<PlayerUiState> {
    Q_OBJECT
    Q_PROPERTY(PlayerUiState state READ state NOTIFY stateChanged)
    Q_PROPERTY(bool isSeeking READ isSeeking NOTIFY stateChanged)
public:
    using Duration = PlayerUiState::Duration;
    using Notifier::Notifier;

    bool isSeeking() const { return state().isSeeking; }

    Q_INVOKABLE void setSeeking(bool seeking);
    void setLastSeekTime(std::optional<QDateTime> time);
    // None clears a stored position.
    void setPendingResumePosition(std::optional<Duration> position);
    void setFirstFrameLogged(bool logged);
    void setPlayStartTime(std::optional<QDateTime> time);
    Q_INVOKABLE void reset();
};

struct PlayerControlsState {
    Q_GADGET
    Q_PROPERTY(bool showControls MEMBER showControls)
    Q_PROPERTY(bool isCursorVisible MEMBER isCursorVisible)
public:
    bool showControls = true;
    bool isCursorVisible = true;

    struct Changes {
        std::optional<bool> showControls;
        std::optional<bool> isCursorVisible;
    };
    PlayerControlsState copyWith(const Changes& changes = {}) const;

    bool operator==(const PlayerControlsState&) const = default;
};

class PlayerControlsNotifier : public Notifier<PlayerControlsState> {
    Q_OBJECT
    Q_PROPERTY(PlayerControlsState state READ state NOTIFY stateChanged)
    Q_PROPERTY(bool showControls READ showControls NOTIFY stateChanged)
    Q_PROPERTY(bool isCursorVisible READ isCursorVisible NOTIFY stateChanged)
public:
    using Notifier::Notifier;

    bool showControls() const { return state().showControls; }
    bool isCursorVisible() const { return state().isCursorVisible; }

    Q_INVOKABLE void setShowControls(bool show);
    Q_INVOKABLE void setCursorVisible(bool visible);
    // Controls and pointer shown.
    Q_INVOKABLE void reset();
};

// The kind of a start-up error; the error overlay offers a retry for network
// and source only.
enum class PlayerErrorType {
    none,
    // The open failed with an HTTP client error.
    network,
    // The open failed with any other error.
    source,
    unknown,
};

// "PlayerErrorType." and the value's name.
QString playerErrorTypeText(PlayerErrorType type);

struct PlayerErrorState {
    Q_GADGET
    Q_PROPERTY(bool hasError READ hasError)
    Q_PROPERTY(QString initError READ initErrorText)
    Q_PROPERTY(QString type READ typeName)
    Q_PROPERTY(bool isInitialized MEMBER isInitialized)
public:
    std::optional<QString> initError;
    PlayerErrorType type = PlayerErrorType::none;
    // The page shows its player interface only once this is true.
    bool isInitialized = false;

    struct Changes {
        std::optional<std::optional<QString>> initError;
        std::optional<PlayerErrorType> type;
        std::optional<bool> isInitialized;
    };
    PlayerErrorState copyWith(const Changes& changes = {}) const;

    bool hasError() const { return initError.has_value(); }
    QString initErrorText() const { return initError.value_or(QString()); }
    // "none", "network", "source" or "unknown".
    QString typeName() const;
    bool operator==(const PlayerErrorState&) const = default;
};

class PlayerErrorNotifier : public Notifier<PlayerErrorState> {
    Q_OBJECT
    Q_PROPERTY(PlayerErrorState state READ state NOTIFY stateChanged)
public:
    using Notifier::Notifier;

    // Logs "播放错误: " + message + " (" + the type's text + ")" on "Player"
    // at error level, then shows the message; the ready flag stays.
    void setError(const QString& message, PlayerErrorType type = PlayerErrorType::unknown);
    Q_INVOKABLE void clearError();
    Q_INVOKABLE void setInitialized(bool initialized);
    Q_INVOKABLE void reset();
};

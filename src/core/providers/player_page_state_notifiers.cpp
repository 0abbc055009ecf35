/*
 * Implements the notifiers for seeking and timing, for controls and pointer, and for the start-up
 * error. A setter copies the current state with one field replaced through copyWith and hands the
 * result to setState, so the other fields carry over. A reset hands over a default-built state
 * instead, which drops every field at once.
 */
#include "core/providers/player_page_state_notifiers.h"

#include "core/logging/app_logger.h"

namespace {

// For an optional field T is itself an optional, which gives three cases. With an old value of 5
// s, an unset change keeps 5 s, a change holding 8 s stores 8 s, and a change holding none leaves
// the field empty.
template <typename T>
void replace(T& field, const std::optional<T>& change) {
    if (change)
        field = *change;
}

}  // namespace

PlayerUiState PlayerUiState::copyWith(const Changes& changes) const {
    PlayerUiState next = *this;
    replace(next.isSeeking, changes.isSeeking);
    replace(next.lastSeekTime, changes.lastSeekTime);
    replace(next.pendingResumePosition, changes.pendingResumePosition);
    replace(next.firstFrameLogged, changes.firstFrameLogged);
    replace(next.playStartTime, changes.playStartTime);
    return next;
}

void PlayerUiStateNotifier::setSeeking(bool seeking) {
    setState(state().copyWith({.isSeeking = seeking}));
}

// The argument becomes the inner optional of the change, so passing none still counts as a change
// and clears the stored time. setPendingResumePosition and setPlayStartTime work the same way.
void PlayerUiStateNotifier::setLastSeekTime(std::optional<QDateTime> time) {
    setState(state().copyWith({.lastSeekTime = std::move(time)}));
}

void PlayerUiStateNotifier::setPendingResumePosition(std::optional<Duration> position) {
    setState(state().copyWith({.pendingResumePosition = position}));
}

void PlayerUiStateNotifier::setFirstFrameLogged(bool logged) {
    setState(state().copyWith({.firstFrameLogged = logged}));
}

void PlayerUiStateNotifier::setPlayStartTime(std::optional<QDateTime> time) {
    setState(state().copyWith({.playStartTime = std::move(time)}));
}

void PlayerUiStateNotifier::reset() {
    setState(PlayerUiState{});
}

PlayerControlsState PlayerControlsState::copyWith(const Changes& changes) const {
    PlayerControlsState next = *this;
    replace(next.showControls, changes.showControls);
    replace(next.isCursorVisible, changes.isCursorVisible);
    return next;
}

void PlayerControlsNotifier::setShowControls(bool show) {
    setState(state().copyWith({.showControls = show}));
}

void PlayerControlsNotifier::setCursorVisible(bool visible) {
    setState(state().copyWith({.isCursorVisible = visible}));
}

void PlayerControlsNotifier::reset() {
    setState(PlayerControlsState{});
}

// Builds a temporary state only to reuse its typeName, so the names are spelled in one place:
// network gives "PlayerErrorType.network".
QString playerErrorTypeText(PlayerErrorType type) {
    return QStringLiteral("PlayerErrorType.") + PlayerErrorState{.type = type}.typeName();
}

PlayerErrorState PlayerErrorState::copyWith(const Changes& changes) const {
    PlayerErrorState next = *this;
    replace(next.initError, changes.initError);
    replace(next.type, changes.type);
    replace(next.isInitialized, changes.isInitialized);
    return next;
}

QString PlayerErrorState::typeName() const {
    switch (type) {
        case PlayerErrorType::none:
            return QStringLiteral("none");
        case PlayerErrorType::network:
            return QStringLiteral("network");
        case PlayerErrorType::source:
            return QStringLiteral("source");
        // Leaves the switch for the shared return below, which also catches a value outside the
        // enumerators.
        case PlayerErrorType::unknown:
            break;
    }
    return QStringLiteral("unknown");
}

void PlayerErrorNotifier::setError(const QString& message, PlayerErrorType type) {
    AppLogger::player().error(QStringLiteral("播放错误: ") + message + QStringLiteral(" (") +
                              playerErrorTypeText(type) + QStringLiteral(")"));
    // An empty message still counts as an error, since hasError asks only whether a message is
    // present.
    setState(state().copyWith({.initError = message, .type = type}));
}

void PlayerErrorNotifier::clearError() {
    // The typed empty optional is needed: it makes a change that holds none. A bare std::nullopt
    // would leave the change itself unset and keep the old message.
    setState(
        state().copyWith({.initError = std::optional<QString>(), .type = PlayerErrorType::none}));
}

void PlayerErrorNotifier::setInitialized(bool initialized) {
    setState(state().copyWith({.isInitialized = initialized}));
}

// Goes further than clearError: isInitialized falls back to false as well.
void PlayerErrorNotifier::reset() {
    setState(PlayerErrorState{});
}

#include "moc_player_page_state_notifiers.cpp"

/*
 * Decides from the latest playback input whether a skip button shows and whether to jump by
 * itself. Each update() replaces the input, finds the markers again, compares visibility with the
 * previous round and emits changed when something differs or a jump is due. The jump target is
 * only valid until the next update() clears it, so a listener has to read it when notified. Marker
 * positions are in ticks, ten to a microsecond, while targets and durations are in microseconds.
 */
#include "features/player/playback/player_skip_controller.h"

PlayerSkipController::PlayerSkipController(QObject* parent)
    : QObject(parent), LogMixin(QStringLiteral("PlayerSkipController")) {}

// The first marker of each kind wins and later duplicates are ignored. Resetting first keeps
// markers of an earlier chapter list from surviving into a new one.
void PlayerSkipController::findMarkers() {
    _introStart.reset();
    _introEnd.reset();
    _creditsStart.reset();
    if (!_input.chapters)
        return;
    for (const domain::MediaChapter& chapter : *_input.chapters) {
        switch (chapter.markerType) {
            case domain::MediaMarkerType::introStart:
                if (!_introStart)
                    _introStart = chapter;
                break;
            case domain::MediaMarkerType::introEnd:
                if (!_introEnd)
                    _introEnd = chapter;
                break;
            case domain::MediaMarkerType::creditsStart:
                if (!_creditsStart)
                    _creditsStart = chapter;
                break;
            case domain::MediaMarkerType::chapter:
                break;
        }
    }
}

qint64 PlayerSkipController::introStartTicks() const {
    return _introStart ? _introStart->startPositionTicks.value_or(0) : 0;
}

// An end marker without a position counts as missing. An intro starting at 600'000'000 ticks (60
// s) then ends at 900'000'000 (90 s).
qint64 PlayerSkipController::introEndTicks() const {
    if (_introEnd && _introEnd->startPositionTicks)
        return *_introEnd->startPositionTicks;
    return introStartTicks() + kDefaultIntroTicks;
}

// Stops 3 s short of the end: 1200 s gives 1197 s. For a 2 s item the result would be negative, so
// the full duration is returned.
PlayerSkipController::Duration PlayerSkipController::creditsTarget() const {
    const Duration target = _input.duration - kCreditsTail;
    return target.count() < 0 ? _input.duration : target;
}

bool PlayerSkipController::isIntroVisible() const {
    if (!_input.introEnabled || _introSkipped || !_introStart)
        return false;
    const qint64 position = positionTicks();
    // The end is exclusive, so a seek to exactly the intro's end hides the button.
    return introStartTicks() <= position && position < introEndTicks();
}

bool PlayerSkipController::isCreditsVisible() const {
    if (!_input.creditsEnabled || _creditsSkipped || !_creditsStart)
        return false;
    return positionTicks() >= _creditsStart->startPositionTicks.value_or(0);
}

void PlayerSkipController::update(Input input) {
    _input = std::move(input);
    findMarkers();
    _pendingSeekTarget.reset();
    const bool introVisible = isIntroVisible();
    const bool creditsVisible = isCreditsVisible();
    // Jumps only when the segment comes into view, not on each update inside it. The skipped flag,
    // which nothing here resets, keeps a rewind from triggering it again.
    if (!_lastIntroVisible && introVisible && _input.autoSkipIntro) {
        _pendingSeekTarget = introTarget();
        _introSkipped = true;
        logInfo(QStringLiteral("自动跳过片头 -> %1s").arg(introTarget().count() / 1e6, 0, 'f', 1));
    }
    if (!_lastCreditsVisible && creditsVisible && _input.autoSkipCredits) {
        _pendingSeekTarget = creditsTarget();
        _creditsSkipped = true;
        logInfo(
            QStringLiteral("自动跳过片尾 -> %1s").arg(creditsTarget().count() / 1e6, 0, 'f', 1));
    }
    const bool notify = introVisible != _lastIntroVisible ||
                        creditsVisible != _lastCreditsVisible || _pendingSeekTarget.has_value();
    // These hold the visibility from before an automatic skip set its flag, so the next update
    // sees a change to hidden and notifies once more.
    _lastIntroVisible = introVisible;
    _lastCreditsVisible = creditsVisible;
    if (notify)
        Q_EMIT changed();
}

void PlayerSkipController::skipIntro() {
    _introSkipped = true;
    _creditsSkipped = true;
    // Set before the signal, because listeners read the target while handling it.
    _pendingSeekTarget = introTarget();
    Q_EMIT changed();
}

void PlayerSkipController::skipCredits() {
    _introSkipped = true;
    _creditsSkipped = true;
    _pendingSeekTarget = creditsTarget();
    Q_EMIT changed();
}

#include "moc_player_skip_controller.cpp"

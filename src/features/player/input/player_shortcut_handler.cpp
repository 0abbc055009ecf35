/*
 * Maps Qt key codes to player actions and carries them out through the page's callbacks. Ordinary
 * keys enter through handleKeyEvent, which looks up the binding, filters by key phase and player
 * state, and hands the action to run. Media keys enter through handleMediaKey, whose mapping is
 * fixed and does not use the bindings. Both entry points refuse keys once the page's lifetime is
 * over, and both let a visible still-watching prompt take the key. initSettings swaps in the
 * stored bindings asynchronously, so keys may arrive before it is done.
 */
#include "features/player/input/player_shortcut_handler.h"

#include <Qt>
#include <algorithm>

#include "core/settings/playback_settings_store.h"
#include "core/utils/clock.h"
#include "features/player/page/player_page_rules.h"

PlayerShortcutHandler::PlayerShortcutHandler(Callbacks callbacks, Clock& clock, QObject* parent)
    : QObject(parent),
      LogMixin(QStringLiteral("PlayerShortcutHandler")),
      _c(std::move(callbacks)),
      _clock(clock),
      _bindings(ShortcutConfig::defaultBindings()) {}

QCoro::Task<> PlayerShortcutHandler::initSettings(PlaybackSettingsStore& settings) {
    // The handler can be destroyed while the coroutine waits below; this pointer then turns null,
    // and no member may be touched without checking it.
    QPointer<PlayerShortcutHandler> self(this);
    // Lets the latest run win: if a second run starts while the first waits, the first finds 2
    // where it expected 1 and drops its bindings.
    const int generation = ++_generation;
    // These three values are set before the wait and so apply at once. settings is not used after
    // the co_await, so the reference need not stay valid beyond it.
    _seekForwardSeconds = player_page_rules::skipSeconds(settings.getSkipForwardLength(), 30);
    _seekBackwardSeconds = player_page_rules::skipSeconds(settings.getSkipBackLength(), 10);
    _volumeStep = settings.getVolumeStep();
    auto reading = ShortcutSettings::getAllBindings();
    QMap<ShortcutAction, ShortcutBinding> bindings = co_await std::move(reading);
    if (!self || self->_generation != generation)
        co_return;
    // Every action keeps a binding, whatever the store answered.
    const QMap<ShortcutAction, ShortcutBinding> defaults = ShortcutConfig::defaultBindings();
    // Fills gaps only: a binding that was read is kept, and an action without one gets its
    // default.
    for (auto it = defaults.cbegin(); it != defaults.cend(); ++it) {
        if (!bindings.contains(it.key()))
            bindings.insert(it.key(), it.value());
    }
    _bindings = std::move(bindings);
}

QStringList PlayerShortcutHandler::missingCallbacks() const {
    QStringList missing;
    // The names are typed by hand, so a callback added to Callbacks needs its own line here. The
    // result is only a report; the code below tests each callback before calling it.
    const auto need = [&missing](bool set, const char* name) {
        if (!set)
            missing << QString::fromLatin1(name);
    };
    need(bool(_c.onPlayPause), "onPlayPause");
    need(bool(_c.onSkip), "onSkip");
    need(bool(_c.getVolume), "getVolume");
    need(bool(_c.onSetVolume), "onSetVolume");
    need(bool(_c.onToggleFullscreen), "onToggleFullscreen");
    need(bool(_c.onToggleMute), "onToggleMute");
    need(bool(_c.onNextEpisode), "onNextEpisode");
    need(bool(_c.onPreviousEpisode), "onPreviousEpisode");
    need(bool(_c.onToggleDanmaku), "onToggleDanmaku");
    need(bool(_c.onScreenshot), "onScreenshot");
    need(bool(_c.onShowInfo), "onShowInfo");
    need(bool(_c.onExitFullscreen), "onExitFullscreen");
    need(bool(_c.isFullscreen), "isFullscreen");
    need(bool(_c.onGoBack), "onGoBack");
    need(_c.lifetime.isSet(), "lifetime");
    need(bool(_c.isControlsVisible), "isControlsVisible");
    need(bool(_c.onShowControls), "onShowControls");
    need(bool(_c.onLongPressStart), "onLongPressStart");
    need(bool(_c.onLongPressEnd), "onLongPressEnd");
    need(bool(_c.onUserActivity), "onUserActivity");
    need(bool(_c.isStillWatchingPromptVisible), "isStillWatchingPromptVisible");
    return missing;
}

bool PlayerShortcutHandler::alive() const {
    return !_c.lifetime.isDisposed() && _c.lifetime.isMounted();
}

bool PlayerShortcutHandler::repeats(ShortcutAction action) {
    return action == ShortcutAction::seekForward || action == ShortcutAction::seekBackward ||
           action == ShortcutAction::volumeUp || action == ShortcutAction::volumeDown;
}

std::optional<ShortcutAction> PlayerShortcutHandler::actionFor(qint64 keyId, int modifiers) const {
    // The map is walked in the order of the action values, so when two actions share a key and
    // modifiers, the one that sorts first wins.
    for (auto it = _bindings.cbegin(); it != _bindings.cend(); ++it) {
        if (it.value().matches(keyId, modifiers))
            return it.key();
    }
    return std::nullopt;
}

bool PlayerShortcutHandler::handleKeyEvent(KeyPhase phase, int qtKey, int modifiers) {
    if (!alive())
        return false;
    // The keypad flag is no modifier of a binding.
    modifiers &= ~int(Qt::KeypadModifier);
    const qint64 keyId = logical_keys::fromQtKey(qtKey);
    if (keyId == 0)
        return false;
    const std::optional<ShortcutAction> action = actionFor(keyId, modifiers);
    // Looked up separately because the release is matched by key id alone; with other modifiers
    // held by then, actionFor might not find this binding.
    const ShortcutBinding& boost = _bindings[ShortcutAction::longPressSpeed];

    // Releases come before the prompt check, so a boost still ends when the prompt appears while
    // its key is held.
    if (phase == KeyPhase::release) {
        // The boost ends with its key, whatever modifiers are held by then.
        if (_longPressActive && keyId == boost.keyId) {
            // Cleared before the callback runs, so anything that asks isLongPressActive from there
            // already sees the boost as over.
            _longPressActive = false;
            if (_c.onLongPressEnd)
                _c.onLongPressEnd();
            return true;
        }
        return false;
    }
    if (!action)
        return false;
    // Under the still-watching prompt a key only answers it.
    if (_c.isStillWatchingPromptVisible && _c.isStillWatchingPromptVisible()) {
        // The key is claimed without running its action. This covers held keys and the search key
        // too, as their own checks come later.
        if (_c.onUserActivity)
            _c.onUserActivity();
        return true;
    }
    if (*action == ShortcutAction::openSearch)
        return false;  // not a player action
    if (*action == ShortcutAction::longPressSpeed) {
        // The flag allows one start per hold: repeats, or a second press without a release, are
        // claimed but do not start the boost again.
        if (phase == KeyPhase::press && !_longPressActive) {
            _longPressActive = true;
            _lastKeyPressTimes.insert(keyId, _clock.monotonicMs());
            if (_c.onUserActivity)
                _c.onUserActivity();
            if (_c.onLongPressStart)
                _c.onLongPressStart();
        }
        return true;
    }
    if (phase == KeyPhase::repeat && !repeats(*action))
        return true;  // held: the action ran once on the press
    _lastKeyPressTimes.insert(keyId, _clock.monotonicMs());
    if (_c.onUserActivity)
        _c.onUserActivity();
    run(*action);
    return true;
}

void PlayerShortcutHandler::changeVolume(double delta) {
    // Both callbacks are needed, because the new volume is worked out from the current one.
    if (!_c.getVolume || !_c.onSetVolume)
        return;
    _c.onSetVolume(std::clamp(_c.getVolume() + delta, 0.0, 2.0));
}

void PlayerShortcutHandler::run(ShortcutAction action) {
    auto call = [](const std::function<void()>& f) {
        if (f)
            f();
    };
    // The step is in hundredths of normal volume: 5 gives 0.05, so one press up takes 1.0 to 1.05,
    // while 1.98 stops at the limit of 2.0.
    const double step = double(_volumeStep) / 100.0;
    switch (action) {
        case ShortcutAction::playPause:
            call(_c.onPlayPause);
            break;
        case ShortcutAction::seekForward:
        case ShortcutAction::seekBackward:
            // One callback serves both directions by sign: with the initial lengths it gets 30 for
            // forward and -10 for backward.
            if (_c.onSkip)
                _c.onSkip(action == ShortcutAction::seekForward ? _seekForwardSeconds
                                                                : -_seekBackwardSeconds);
            // Brings hidden controls up after a skip; controls already visible are left alone.
            if (_c.isControlsVisible && !_c.isControlsVisible())
                call(_c.onShowControls);
            break;
        case ShortcutAction::volumeUp:
            changeVolume(step);
            break;
        case ShortcutAction::volumeDown:
            changeVolume(-step);
            break;
        case ShortcutAction::toggleFullscreen:
        case ShortcutAction::toggleWindowFullscreen:
            call(_c.onToggleFullscreen);
            break;
        case ShortcutAction::toggleMute:
            call(_c.onToggleMute);
            break;
        case ShortcutAction::previousEpisode:
            call(_c.onPreviousEpisode);
            break;
        case ShortcutAction::nextEpisode:
            call(_c.onNextEpisode);
            break;
        case ShortcutAction::toggleDanmaku:
            call(_c.onToggleDanmaku);
            break;
        case ShortcutAction::goBack:
            // Back leaves full screen first, then the page.
            if (_c.isFullscreen && _c.isFullscreen())
                call(_c.onExitFullscreen);
            else
                call(_c.onGoBack);
            break;
        case ShortcutAction::screenshot:
            call(_c.onScreenshot);
            break;
        case ShortcutAction::showInfo:
            call(_c.onShowInfo);
            break;
        case ShortcutAction::openSearch:
        // handleKeyEvent deals with this action and the search itself and does not pass them to
        // run. With no default label, a compiler can warn about an action the switch does not
        // name.
        case ShortcutAction::longPressSpeed:
            break;
    }
}

bool PlayerShortcutHandler::handleMediaKey(int qtKey) {
    if (!alive())
        return false;
    auto handled = [this](const std::function<void()>& f) {
        // Asked before onUserActivity, which may close the prompt: asked afterwards, the same key
        // could both answer the prompt and run its action.
        const bool prompt = _c.isStillWatchingPromptVisible && _c.isStillWatchingPromptVisible();
        if (_c.onUserActivity)
            _c.onUserActivity();
        if (f && !prompt)
            f();
        return true;
    };
    const double step = double(_volumeStep) / 100.0;
    switch (qtKey) {
        case Qt::Key_MediaPlay:
        case Qt::Key_MediaPause:
        case Qt::Key_MediaTogglePlayPause:
            return handled(_c.onPlayPause);
        case Qt::Key_MediaNext:
            return handled(_c.onNextEpisode);
        case Qt::Key_MediaPrevious:
            return handled(_c.onPreviousEpisode);
        case Qt::Key_VolumeUp:
            // The change is wrapped so that handled can hold it back under the prompt. It runs
            // before handled returns, if at all, so capturing this is enough.
            return handled([this, step] { changeVolume(step); });
        case Qt::Key_VolumeDown:
            return handled([this, step] { changeVolume(-step); });
        case Qt::Key_VolumeMute:
            return handled(_c.onToggleMute);
        default:
            // Any other key is left unclaimed, and without reporting user activity.
            return false;
    }
}

#include "moc_player_shortcut_handler.cpp"

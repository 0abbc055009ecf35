#pragma once

#include <QHash>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <functional>

#include <QCoro/QCoroTask>

#include "core/logging/app_logger.h"
#include "features/player/input/shortcut_config.h"
#include "features/player/playback/player_page_lifetime.h"

class Clock;
class PlaybackSettingsStore;

// Turns the player page's key presses and the media keys into player
// actions, through the bindings (the defaults until initSettings has read
// the user's) and the page's callbacks.
//
// A held key repeats only the seek and volume actions; the long-press key
// boosts the speed from its press until its release.
class PlayerShortcutHandler : public QObject, private LogMixin {
    Q_OBJECT
public:
    struct Callbacks {
        std::function<void()> onPlayPause;
        std::function<void(int seconds)> onSkip;
        std::function<double()> getVolume;
        std::function<void(double)> onSetVolume;
        std::function<void()> onToggleFullscreen;
        std::function<void()> onToggleMute;
        std::function<void()> onNextEpisode;
        std::function<void()> onPreviousEpisode;
        std::function<void()> onToggleDanmaku;
        std::function<void()> onScreenshot;
        std::function<void()> onShowInfo;
        std::function<void()> onExitFullscreen;
        std::function<bool()> isFullscreen;
        std::function<void()> onGoBack;
        // The page is still there.
        PlayerPageLifetime lifetime;
        std::function<bool()> isControlsVisible;
        std::function<void()> onShowControls;
        std::function<void()> onLongPressStart;
        std::function<void()> onLongPressEnd;
        std::function<void()> onUserActivity;
        std::function<bool()> isStillWatchingPromptVisible;
    };

    enum class KeyPhase { press, repeat, release };

    PlayerShortcutHandler(Callbacks callbacks, Clock& clock, QObject* parent = nullptr);

    // Reads the skip lengths, the volume step and the bindings, once.
    QCoro::Task<> initSettings(PlaybackSettingsStore& settings);

    // A key of the page: the Qt key code and modifiers. True when it was
    // the player's.
    bool handleKeyEvent(KeyPhase phase, int qtKey, int modifiers);
    Q_INVOKABLE bool handleKeyPress(int qtKey, int modifiers, bool autoRepeat) {
        return handleKeyEvent(autoRepeat ? KeyPhase::repeat : KeyPhase::press, qtKey, modifiers);
    }
    Q_INVOKABLE bool handleKeyRelease(int qtKey, int modifiers, bool autoRepeat) {
        return !autoRepeat && handleKeyEvent(KeyPhase::release, qtKey, modifiers);
    }
    // A media key (play, pause, next, previous, volume) from the app-wide hook.
    bool handleMediaKey(int qtKey);

    int seekForwardSeconds() const { return _seekForwardSeconds; }
    int seekBackwardSeconds() const { return _seekBackwardSeconds; }
    qint64 volumeStep() const { return _volumeStep; }
    const QMap<ShortcutAction, ShortcutBinding>& bindings() const { return _bindings; }
    bool isLongPressActive() const { return _longPressActive; }

    // The names of the callbacks the page left unset (all are needed).
    QStringList missingCallbacks() const;

    // Whether a held key repeats the action.
    static bool repeats(ShortcutAction action);

private:
    std::optional<ShortcutAction> actionFor(qint64 keyId, int modifiers) const;
    void run(ShortcutAction action);
    void changeVolume(double delta);
    bool alive() const;

    Callbacks _c;
    Clock& _clock;
    int _seekForwardSeconds = 30;
    int _seekBackwardSeconds = 10;
    qint64 _volumeStep = 5;
    QMap<ShortcutAction, ShortcutBinding> _bindings;
    // Logical key → when its last press was handled (monotonic ms).
    QHash<qint64, qint64> _lastKeyPressTimes;
    bool _longPressActive = false;
    // Counts the initSettings runs: only the latest one's bindings count.
    int _generation = 0;
};

#pragma once

#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>

#include <QCoro/QCoroTask>

#include "core/logging/app_logger.h"

class Clock;
class PlayerEngine;
class Timer;

// The player's volume, 0 to 200 %, and mute: applied to the engine (volume
// × 100 on its scale to 200); the user's last volume is saved 2 s after the
// last change so the next player starts with it.
class PlayerVolumeController : public QObject, private LogMixin {
    Q_OBJECT
    Q_PROPERTY(double volume READ volume NOTIFY changed)
    Q_PROPERTY(bool muted READ isMuted NOTIFY changed)
    Q_PROPERTY(bool adjusting READ isAdjusting NOTIFY changed)
public:
    static constexpr std::chrono::milliseconds kSaveDelay{2000};
    static constexpr double kMaximum = 2.0;

    // `save` stores the volume for the next player (the settings store's
    // setLastVolume).
    PlayerVolumeController(PlayerEngine* engine, Clock& clock, std::function<void(double)> save,
                           QObject* parent = nullptr);
    ~PlayerVolumeController() override;

    double volume() const { return _volume; }
    double maximum() const { return kMaximum; }
    bool isMuted() const { return _muted; }
    bool isAdjusting() const { return _adjusting; }

    Q_INVOKABLE void setVolume(double volume);
    Q_INVOKABLE void toggleMute();
    void mute();
    void unmute();
    void setVolumeFromRemote(double percent);
    void updateVolumeFromPlayer(double engineVolume);
    void setInitialVolume(double volume);
    // Saves a change still waiting for its timer (the page closes).
    void flushPendingSave();
    void dispose();

Q_SIGNALS:
    void changed();

private:
    void applyToEngine(double engineVolume);
    void save();

    QPointer<PlayerEngine> _engine;
    Clock& _clock;
    std::function<void(double)> _save;
    double _volume = 1.0;
    double _volumeBeforeMute = 1.0;
    bool _muted = false;
    bool _adjusting = false;
    bool _disposed = false;
    std::unique_ptr<Timer> _saveTimer;
};

// The player's saved screen brightness; hands the brightness back to the
// system when the player closes.
class PlayerBrightnessController : public QObject, private LogMixin {
    Q_OBJECT
    Q_PROPERTY(double brightness READ brightness NOTIFY changed)
    Q_PROPERTY(bool indicatorVisible READ indicatorVisible NOTIFY changed)
public:
    // `resetService` asks the desktop to hand the brightness back; absent
    // where the platform has none. It may throw.
    explicit PlayerBrightnessController(std::function<void()> resetService = {},
                                        QObject* parent = nullptr);

    double brightness() const { return _brightness; }
    bool indicatorVisible() const { return _indicator; }

    // Only for a saved value (>= 0; -1 means none saved).
    void setInitialBrightness(double value);
    void resetToSystem();
    void dispose() { _disposed = true; }

Q_SIGNALS:
    void changed();

private:
    std::function<void()> _resetService;
    double _brightness = 0.5;
    bool _indicator = false;
    bool _disposed = false;
};

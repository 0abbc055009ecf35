#pragma once

#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>

#include "core/logging/app_logger.h"
#include "core/utils/app_localizations.h"
#include "features/player/playback/player_page_lifetime.h"

class Clock;
class PlayerEngine;
class Timer;

// The network cache speed while the player buffers (and, for streamed
// remote sources, all the time), the buffering fill level, and the text of
// the buffering indicator.
class PlayerBufferInfoController : public QObject, private LogMixin {
    Q_OBJECT
    Q_PROPERTY(qint64 cacheSpeed READ cacheSpeed NOTIFY changed)
    Q_PROPERTY(double bufferingPercentage READ bufferingPercentage NOTIFY changed)
public:
    static constexpr std::chrono::milliseconds kPollInterval{1000};

    struct Callbacks {
        // The engine, absent when the player is not backed by the native one.
        std::function<PlayerEngine*()> engine;
        std::function<bool()> isBuffering;
        // The page is still there.
        PlayerPageLifetime lifetime;
        // PlaybackStateNotifier's setCacheSpeed and setBufferingPercentage.
        std::function<void(qint64)> reportSpeed;
        std::function<void(double)> reportPercentage;
    };

    PlayerBufferInfoController(Clock& clock, Callbacks callbacks, QObject* parent = nullptr);
    ~PlayerBufferInfoController() override;

    qint64 cacheSpeed() const { return _cacheSpeed; }
    double bufferingPercentage() const { return _percentage; }
    bool isPolling() const;
    bool isContinuousPolling() const;

    void startPolling();
    void stopPolling();
    void startContinuousPolling();
    void stopContinuousPolling();
    void setBufferingPercentage(double value);
    void reset();
    QString buildBufferInfoText(const AppLocalizations& l10n) const;
    static QString formatSpeed(qint64 bytesPerSecond);
    void dispose();

Q_SIGNALS:
    void changed();

private:
    bool alive() const;
    bool disposed() const;
    void updateSpeed(bool onlyWhileBuffering);
    void readSpeed();

    Clock& _clock;
    Callbacks _callbacks;
    qint64 _cacheSpeed = 0;
    double _percentage = 0.0;
    bool _disposed = false;
    std::unique_ptr<Timer> _pollTimer;
    std::unique_ptr<Timer> _continuousTimer;
};

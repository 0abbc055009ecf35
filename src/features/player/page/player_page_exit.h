#pragma once

#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>

#include "features/player/page/player_exit_sequence.h"

class PlayerPageAssembly;
class ProviderScope;

// What the leaving sequence needs of one playback of the player page: its
// engine, its window, its stop reports and the page itself, over the page's
// controllers and the app-wide player states. Owns the page's
// PlayerExitSequence for that playback.
class PlayerPageExit : public QObject,
                       private PlayerExitEngine,
                       private PlayerWindowService,
                       private PlayerExitReporter,
                       private PlayerExitPage {
    Q_OBJECT
public:
    struct Callbacks {
        // The page leaves: its route is popped, or (in a player window) the
        // window is finished. Both end with the page closing.
        std::function<void()> close;
        // The page is still shown.
        std::function<bool()> isMounted;
        // The window resize a player window asks for (the window service's
        // by default: fitted to the display under the pointer).
        std::function<void(double, double)> resize;
        // The page lives in a player window of its own.
        bool playerWindow = false;
    };

    PlayerPageExit(ProviderScope& scope, PlayerPageAssembly* controllers, Clock& clock,
                   Callbacks callbacks, QObject* parent = nullptr);
    ~PlayerPageExit() override;

    PlayerExitSequence& sequence() { return *_sequence; }
    PlayerWindowService& window() { return *this; }

private:
    // PlayerExitEngine
    QCoro::Task<> stop() override;
    QCoro::Task<> release() override;
    void seek(Duration position) override;
    Duration position() const override;
    Duration duration() const override;
    bool isPlaying() const override;
    int videoWidth() const override;
    int videoHeight() const override;
    // PlayerWindowService
    bool isPlayerWindow() const override { return _callbacks.playerWindow; }
    void resizeWindow(double width, double height) override;
    QCoro::Task<> finishPlayerWindow() override;
    bool isFullscreen() const override;
    void exitFullscreenSync() override;
    QCoro::Task<> toggleFullscreen(domain::OrientationHint hint, bool current) override;
    // PlayerExitReporter
    bool stopReported() const override;
    QCoro::Task<> reportStopped(std::chrono::microseconds savedPosition) override;
    void endReporting() override;
    QCoro::Task<> reportCachedStop(int64_t positionTicks) override;
    // PlayerExitPage
    bool isMounted() const override;
    bool isSwitchingEpisode() const override;
    void popRoute(bool toRoot) override;
    void clearPendingResume() override;
    void stopBufferPolling() override;
    void setSeeking(bool seeking) override;
    void clearComments() override {}
    void restartControlsHideTimer() override;

    ProviderScope& _scope;
    Clock& _clock;
    QPointer<PlayerPageAssembly> _controllers;
    Callbacks _callbacks;
    std::unique_ptr<PlayerExitSequence> _sequence;
    bool _closed = false;
};

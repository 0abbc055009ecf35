#pragma once

#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <chrono>
#include <functional>
#include <optional>

#include "core/websocket/remote_command_bus.h"

class PlayerEngine;
class PlayerVolumeController;

// Maps the remote commands of the app's bus onto the open player: transport,
// tracks, fullscreen, volume, mute and speed; display messages and server
// status become toasts. Opening an item remotely is the main window's; this
// only logs it.
class PlayerRemoteCommandController : public QObject {
    Q_OBJECT
public:
    using Duration = std::chrono::microseconds;

    // The engine's highest playback rate.
    static constexpr double kMaximumRate = 100.0;

    struct Callbacks {
        std::function<bool()> isPlaying;
        std::function<void()> stop;
        std::function<void()> next;
        std::function<void()> previous;
        // The rate the engine took, for PlaybackState.
        std::function<void(double)> rateApplied;
        std::function<void(QString text, std::optional<QString> header)> displayMessage;
        std::function<void(websocket::ServerStatusType)> serverStatus;
        std::function<void()> toggleFullscreen;
        // The page's pause and seek (the engine's own when unset).
        std::function<void(bool paused)> setPaused;
        std::function<void(Duration position)> seekTo;
    };

    PlayerRemoteCommandController(websocket::RemoteCommandBus& bus, PlayerEngine* engine,
                                  PlayerVolumeController* volume, Callbacks callbacks,
                                  QObject* parent = nullptr);
    ~PlayerRemoteCommandController() override;

    void bindTrackCallbacks(std::function<void(int)> onAudioStreamIndex,
                            std::function<void(int)> onSubtitleStreamIndex);
    void subscribe();
    void dispose();
    const QList<QMetaObject::Connection>& subscriptions() const { return _subscriptions; }

    void handlePlayCommand(const websocket::RemotePlayCommand& command);
    void handlePlaystateCommand(const websocket::RemotePlaystateCommand& command);
    void handleGeneralCommand(const websocket::RemoteGeneralCommand& command);
    void handleDisplayMessage(const websocket::RemoteDisplayMessage& message);
    void handleServerStatus(const websocket::ServerStatusEvent& event);

private:
    void setPaused(bool paused);
    void seekTo(Duration position);
    void setRate(double rate);

    QPointer<websocket::RemoteCommandBus> _bus;
    QPointer<PlayerEngine> _engine;
    QPointer<PlayerVolumeController> _volume;
    Callbacks _callbacks;
    std::function<void(int)> _onAudio;
    std::function<void(int)> _onSubtitle;
    QList<QMetaObject::Connection> _subscriptions;
    bool _disposed = false;
};

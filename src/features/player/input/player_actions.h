#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <chrono>

#include "core/domain/episode.h"
#include "core/logging/app_logger.h"
#include "features/player/input/player_media_controls.h"

class PlayerPageAssembly;

// Everything a person (or another device) can ask of one playback, each
// with one implementation over the engine's typed calls and the page's
// controllers. The keys, the buttons, the TV drawer, the media keys (the
// app-wide hook and the desktop's media-player service) and the server's
// remote commands all come here, so a pause is always the same pause and a
// seek the same seek, whoever asked for it.
class PlayerActions : public QObject, public PlayerMediaControls, private LogMixin {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Each playback's assembly makes its actions")
public:
    using Duration = std::chrono::microseconds;

    explicit PlayerActions(PlayerPageAssembly& page, QObject* parent = nullptr);

    // Play and pause.
    Q_INVOKABLE void togglePlayPause();
    Q_INVOKABLE void play() override;
    Q_INVOKABLE void pause() override;
    void playPause() override { togglePlayPause(); }
    // Stop leaves the player.
    void stop() override { leavePlayer(); }
    void next() override { nextEpisode(); }
    void previous() override { previousEpisode(); }
    // Seeking: to a position, or by an offset kept within 0 and the duration.
    void seekTo(Duration position) override;
    void seekBy(Duration offset) override;
    Q_INVOKABLE void seekToMs(double positionMs);
    Q_INVOKABLE void seekBySeconds(double seconds);
    // Volume, 0.0 to 2.0 (1.0 is the normal volume).
    Q_INVOKABLE void setVolume(double volume) override;
    Q_INVOKABLE void toggleMute();
    // Full screen, and leaving: Back closes an open TV drawer or side panel
    // first.
    Q_INVOKABLE void toggleFullscreen();
    Q_INVOKABLE void exitFullscreen();
    Q_INVOKABLE void goBack();
    Q_INVOKABLE void leavePlayer();
    // The series' episodes.
    Q_INVOKABLE void nextEpisode();
    Q_INVOKABLE void previousEpisode();
    void playEpisode(domain::Episode episode, bool fullscreen);
    // Panels, screenshots, comments.
    Q_INVOKABLE void showInfo();
    Q_INVOKABLE void takeScreenshot();
    // The chooser of another session to hand the playing item to.
    Q_INVOKABLE void playOnAnotherDevice();
    Q_INVOKABLE void toggleComments();
    // The held-key speed boost.
    Q_INVOKABLE void beginSpeedBoost();
    Q_INVOKABLE void endSpeedBoost();
    // Tracks, by the server's stream index (-1: subtitles off).
    Q_INVOKABLE void selectAudioTrack(int index);
    Q_INVOKABLE void selectSubtitle(int index);
    // The controls shown (their hide timer restarted), and what counts as
    // activity for the still-watching prompt.
    Q_INVOKABLE void showControls();
    Q_INVOKABLE void userActivity();

private:
    bool live() const;
    void setPaused(bool paused);
    void writeSpeed(double speed);

    PlayerPageAssembly& _page;
};

#pragma once

#include <QObject>
#include <QPointer>
#include <chrono>
#include <functional>
#include <optional>

#include <QCoro/QCoroTask>

#include "core/logging/app_logger.h"
#include "features/player/playback/player_page_lifetime.h"

class PlayerEngine;
struct EngineEndFile;

// A network stream whose buffer ran dry before its end (the engine reached
// the end of what it could read) is opened again at the position it stopped
// at, with the address and headers of the open before it, up to three times.
// A re-open the engine refuses or fails to load counts as one; once the
// third is used up the page gets its error state (a network error, which
// offers a retry) and stops showing it buffers. A re-open after which
// playback goes on for a while gives the stream its three tries back.
class PlayerStreamReopener : public QObject, private LogMixin {
    Q_OBJECT
public:
    using Duration = std::chrono::microseconds;

    static constexpr int kMaxReopens = 3;
    // Played this far past the position of the last re-open, the stream has
    // recovered.
    static constexpr Duration kRecovered{10'000'000};

    struct Callbacks {
        // The page is still there.
        PlayerPageLifetime lifetime;
        // The re-opens are used up: the error state is set, the buffering
        // state cleared.
        std::function<void()> giveUp;
        // A re-opened stream plays again (its first frame after the open):
        // the buffering state the starve set is over.
        std::function<void()> reopened;
    };

    PlayerStreamReopener(PlayerEngine& engine, Callbacks callbacks, QObject* parent = nullptr);

    // The stream listener's starved end of file.
    void onBufferStarved();
    // Re-opens used since the stream last played on (0..3).
    int reopens() const { return _reopens; }
    bool isReopening() const { return _pending; }
    // A fresh open of the page (a retry): the count starts again.
    void reset();
    void dispose();

private:
    bool alive() const;
    void attempt();
    void failed(const QString& why);
    void onPosition(double seconds);
    void onFileLoaded();
    void onPlaybackRestarted();
    void onFileEnded(const EngineEndFile& end);
    QCoro::Task<> reopen(int attempt, double seconds);

    QPointer<PlayerEngine> _engine;
    Callbacks _callbacks;
    int _reopens = 0;
    // A re-open was asked for and its file has not loaded yet.
    bool _pending = false;
    // A re-opened file loaded and waits for its first frame.
    bool _restartPending = false;
    // Where the last re-open started (seconds).
    std::optional<double> _reopenedAt;
    bool _disposed = false;
    bool _gaveUp = false;
};

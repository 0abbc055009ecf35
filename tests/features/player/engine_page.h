#pragma once

#include <QElapsedTimer>
#include <QList>
#include <QStringList>
#include <QTest>
#include <QTimer>
#include <memory>
#include <optional>

#include "features/player/engine/mpv_controller.h"
#include "features/player/page/player_page_assembly.h"
#include "playback_fixture.h"
#include "support/pending_task.h"
#include "support/test_clock.h"

// What the real-engine player tests share: a wait long enough for libmpv,
// the engine with null outputs, and a page of controllers over it.
namespace engine_page {

constexpr int kWaitMs = 20000;

// The engine's stream layer gives up on a connection that broke off after
// two reconnects, 0 and 1 s after it, where libmpv's own back-off waits
// 0 + 1 + 3 + 7 seconds before it does: for the tests of what the page does
// once it has. (Not at once: as with the real back-off, the engine's reader
// runs dry while it waits, before the stream's end comes. A give-up with no
// wait at all lets the engine report the two either way round, and its
// buffering flag, coming after the end, sets the page buffering again under
// its error.)
engine_options::OptionList quickReconnects();

// A page's clock for a test of the real engine: it starts at the real time
// and keeps up with it while it lives (moved on at every few milliseconds of
// it, firing the timers that fall due), so that the page runs as on the
// system clock, and the test moves it further on at once instead of waiting
// for a timer of the page (a poll, a delay, a watchdog, a report interval).
class PacedClock : public TestClock {
public:
    PacedClock();

private:
    QTimer _pump;
    QElapsedTimer _real;
    qint64 _followed = 0;
};

// The libmpv engine with null outputs, which keeps a list of what it was
// asked to do.
class RecordingEngine : public MpvController {
public:
    // `more`: options set after the null outputs.
    explicit RecordingEngine(const engine_options::OptionList& more = {});

    QStringList asked;

    QCoro::Task<EngineStatus> writeProperty(QString name, QString value) override;
    QCoro::Task<EngineStatus> command(QStringList arguments) override;
    QCoro::Task<EngineStatus> open(QString url, EngineOpenOptions options) override;
};

// A player page over the real engine.
struct EnginePage {
    PlaybackFixture& f;
    RecordingEngine* engine = nullptr;
    QList<PlayerPageRequest> replaced;
    std::unique_ptr<PlayerPageAssembly> page;
    // Set before open(): more options for the engine, and the page's clock
    // (the scope's when unset).
    engine_options::OptionList engineOptions;
    Clock* clock = nullptr;

    explicit EnginePage(PlaybackFixture& fixture) : f(fixture) {}
    ~EnginePage();

    static PlayerPageAssembly::Options options(RecordingEngine** made,
                                               QList<PlayerPageRequest>* replaced,
                                               const engine_options::OptionList& more = {});
    void open(PlayerPageRequest request);
    void open(const QString& itemId, std::optional<qint64> ticks = std::nullopt,
              std::optional<QString> seriesId = std::nullopt);
    bool initialized() const;
    void close();
};

}  // namespace engine_page

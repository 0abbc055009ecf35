#pragma once

#include <QList>
#include <QStringList>
#include <QTest>
#include <memory>
#include <optional>

#include "features/player/engine/mpv_controller.h"
#include "features/player/page/player_page_assembly.h"
#include "playback_fixture.h"
#include "support/pending_task.h"

// What the real-engine player tests share: a wait long enough for libmpv,
// the engine with null outputs, and a page of controllers over it.
namespace engine_page {

constexpr int kWaitMs = 20000;

// The libmpv engine with null outputs, which keeps a list of what it was
// asked to do.
class RecordingEngine : public MpvController {
public:
    RecordingEngine();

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

    explicit EnginePage(PlaybackFixture& fixture) : f(fixture) {}
    ~EnginePage();

    static PlayerPageAssembly::Options options(RecordingEngine** made,
                                                  QList<PlayerPageRequest>* replaced);
    void open(PlayerPageRequest request);
    void open(const QString& itemId, std::optional<qint64> ticks = std::nullopt,
              std::optional<QString> seriesId = std::nullopt);
    bool initialized() const;
    void close();
};

}  // namespace engine_page

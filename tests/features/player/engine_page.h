#pragma once

#include <QList>
#include <QStringList>
#include <QTest>
#include <memory>
#include <optional>

#include "features/player/engine/mpv_controller.h"
#include "features/player/player_page_controllers.h"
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
    RecordingEngine() : MpvController(nullOutputs()) {}

    QStringList asked;

    QCoro::Task<EngineStatus> writeProperty(QString name, QString value) override {
        asked.append(QStringLiteral("write %1=%2").arg(name, value));
        return MpvController::writeProperty(name, value);
    }
    QCoro::Task<EngineStatus> command(QStringList arguments) override {
        asked.append(QStringLiteral("command ") + arguments.join(u' '));
        return MpvController::command(arguments);
    }
    QCoro::Task<EngineStatus> open(QString url, EngineOpenOptions options) override {
        asked.append(QStringLiteral("open start=%1")
                         .arg(options.startSeconds ? QString::number(*options.startSeconds)
                                                   : QStringLiteral("none")));
        return MpvController::open(url, options);
    }

private:
    static Options nullOutputs() {
        Options options;
        options.extraOptions = {{"vo", "null"}, {"ao", "null"}};
        return options;
    }
};

// A player page over the real engine.
struct EnginePage {
    PlaybackFixture& f;
    RecordingEngine* engine = nullptr;
    QList<PlayerPageRequest> replaced;
    std::unique_ptr<PlayerPageControllers> page;

    explicit EnginePage(PlaybackFixture& fixture) : f(fixture) {}
    ~EnginePage() { close(); }

    static PlayerPageControllers::Options options(RecordingEngine** made,
                                                  QList<PlayerPageRequest>* replaced) {
        PlayerPageControllers::Options options;
        options.makeEngine = [made] {
            auto engine = std::make_unique<RecordingEngine>();
            *made = engine.get();
            return engine;
        };
        options.replaceWithEpisode = [replaced](PlayerPageRequest next) {
            replaced->append(std::move(next));
        };
        return options;
    }
    void open(PlayerPageRequest request) {
        page = std::make_unique<PlayerPageControllers>(*f.scope, std::move(request),
                                                       options(&engine, &replaced));
        page->start();
    }
    void open(const QString& itemId, std::optional<qint64> ticks = std::nullopt,
              std::optional<QString> seriesId = std::nullopt) {
        PlayerPageRequest request;
        request.record.itemId = itemId;
        request.record.startPositionTicks = ticks;
        request.record.seriesId = seriesId;
        open(std::move(request));
    }
    bool initialized() const { return f.scope->read(playerErrorProvider).state().isInitialized; }
    void close() {
        if (!page)
            return;
        if (!page->isDisposed())
            resultOf(page->leave(), kWaitMs);
        page.reset();
        QTest::qWait(50);
    }
};

}  // namespace engine_page

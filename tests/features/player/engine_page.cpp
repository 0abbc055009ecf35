/*
 * Runs a player page over a libmpv engine with null outputs and takes it down again.
 * EnginePage::open builds the PlayerPageAssembly, whose callbacks fill `engine` and `replaced`
 * through pointers to those members, so the EnginePage must stay where it is while its page lives.
 * RecordingEngine notes a request in `asked` before it hands it to MpvController, and PacedClock
 * moves a TestClock along with real time.
 */
#include "engine_page.h"

#include "core/providers/player_state_providers.h"

namespace engine_page {

namespace {

MpvController::Options nullOutputs(const engine_options::OptionList& more) {
    MpvController::Options options;
    options.extraOptions = {{"vo", "null"}, {"ao", "null"}};
    options.extraOptions.append(more);
    return options;
}

}  // namespace

PacedClock::PacedClock() : TestClock(QDateTime::currentDateTimeUtc()) {
    _real.start();
    _pump.setInterval(5);
    QObject::connect(&_pump, &QTimer::timeout, &_pump, [this] {
        const qint64 now = _real.elapsed();
        // Advances by the real time since the last tick: with _followed at 100 and _real at 107,
        // the clock moves 7 ms and _followed becomes 107. Working with differences keeps any jump
        // the test makes itself, which setting the clock to the real time would undo.
        advance(now - std::exchange(_followed, now));
    });
    _pump.start();
}

engine_options::OptionList quickReconnects() {
    return {{"stream-lavf-o", "reconnect_delay_max=1"}};
}

RecordingEngine::RecordingEngine(const engine_options::OptionList& more)
    : MpvController(nullOutputs(more)) {}

QCoro::Task<EngineStatus> RecordingEngine::writeProperty(QString name, QString value) {
    // Noted before the engine acts, so a request that fails is in the list as well.
    asked.append(QStringLiteral("write %1=%2").arg(name, value));
    return MpvController::writeProperty(name, value);
}

QCoro::Task<EngineStatus> RecordingEngine::command(QStringList arguments) {
    asked.append(QStringLiteral("command ") + arguments.join(u' '));
    return MpvController::command(arguments);
}

QCoro::Task<EngineStatus> RecordingEngine::open(QString url, EngineOpenOptions options) {
    asked.append(QStringLiteral("open start=%1")
                     .arg(options.startSeconds ? QString::number(*options.startSeconds)
                                               : QStringLiteral("none")));
    return MpvController::open(url, options);
}

EnginePage::~EnginePage() {
    close();
}

PlayerPageAssembly::Options EnginePage::options(RecordingEngine** made,
                                                QList<PlayerPageRequest>* replaced,
                                                const engine_options::OptionList& more) {
    PlayerPageAssembly::Options options;
    options.makeEngine = [made, more] {
        // The returned pointer owns the engine; `made` only gets its address, which is valid as
        // long as that engine lives.
        auto engine = std::make_unique<RecordingEngine>(more);
        *made = engine.get();
        return engine;
    };
    options.replaceWithEpisode = [replaced](PlayerPageRequest next) {
        replaced->append(std::move(next));
    };
    return options;
}

void EnginePage::open(PlayerPageRequest request) {
    PlayerPageAssembly::Options made = options(&engine, &replaced, engineOptions);
    made.clock = clock;
    page = std::make_unique<PlayerPageAssembly>(*f.scope, std::move(request), std::move(made));
    page->start();
}

void EnginePage::open(const QString& itemId, std::optional<qint64> ticks,
                      std::optional<QString> seriesId) {
    PlayerPageRequest request;
    request.record.itemId = itemId;
    request.record.startPositionTicks = ticks;
    request.record.seriesId = seriesId;
    open(std::move(request));
}

bool EnginePage::initialized() const {
    return f.scope->read(playerErrorProvider).state().isInitialized;
}

// Without a page this does nothing, so a test may call it and the destructor can call it again.
void EnginePage::close() {
    if (!page)
        return;
    // The page has to finish leaving before it is destroyed; one that is already disposed has
    // nothing left to wait for.
    if (!page->isDisposed())
        resultOf(page->leave(), kWaitMs);
    page.reset();
    // Keeps the event loop running a little longer, so that events still queued are handled before
    // the test goes on.
    QTest::qWait(50);
}

}  // namespace engine_page

/*
 * Imitates an update service by moving between phases at once, with no download behind them. The
 * operations log their call before testing the phase, so requests that change nothing are recorded
 * too.
 */
#include "core/update/scripted_update_service.h"

QCoro::Task<> ScriptedUpdateService::start(LatestRelease release) {
    _calls << QStringLiteral("start ") + release.tag;
    if (phase() == UpdatePhase::downloading || phase() == UpdatePhase::applying)
        co_return;
    setFields({UpdatePhase::downloading, 0.0, std::nullopt, UpdateErrorKind::none});
}

void ScriptedUpdateService::pause() {
    _calls << QStringLiteral("pause");
    if (phase() != UpdatePhase::downloading)
        return;
    // Copying the current fields and changing just the phase preserves the rest for resume.
    UpdateServiceFields next = fields();
    next.phase = UpdatePhase::paused;
    setFields(next);
}

QCoro::Task<> ScriptedUpdateService::resume() {
    _calls << QStringLiteral("resume");
    if (phase() != UpdatePhase::paused)
        co_return;
    UpdateServiceFields next = fields();
    next.phase = UpdatePhase::downloading;
    setFields(next);
}

void ScriptedUpdateService::cancelDownload() {
    _calls << QStringLiteral("cancelDownload");
    // There is no phase test: cancelling puts default fields in place from whichever phase is
    // current.
    setFields({});
}

void ScriptedUpdateService::reset() {
    _calls << QStringLiteral("reset");
    setFields({});
}

#include "moc_scripted_update_service.cpp"

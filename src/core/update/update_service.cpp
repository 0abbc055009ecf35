/*
 * Names update phases, announces field changes only when the stored value really differs, and
 * answers a start with an unsupported-platform error.
 */
#include "core/update/update_service.h"

QString UpdateService::phaseName(UpdatePhase phase) {
    switch (phase) {
        case UpdatePhase::idle:
            return QStringLiteral("idle");
        case UpdatePhase::downloading:
            return QStringLiteral("downloading");
        case UpdatePhase::paused:
            return QStringLiteral("paused");
        case UpdatePhase::applying:
            return QStringLiteral("applying");
        case UpdatePhase::done:
            return QStringLiteral("done");
        case UpdatePhase::error:
            return QStringLiteral("error");
    }
    // Reached only by a value outside the enumerators; as the switch has no default, compilers can
    // warn about an unhandled new phase.
    return QStringLiteral("idle");
}

void FieldUpdateService::setFields(UpdateServiceFields next) {
    // A repeated start in the error state, or a reset of default fields, stops here and emits
    // nothing.
    if (next == _fields)
        return;
    _fields = std::move(next);
    Q_EMIT changed();
}

QCoro::Task<> IdleUpdateService::start(LatestRelease) {
    if (phase() == UpdatePhase::downloading || phase() == UpdatePhase::applying)
        co_return;
    setFields({UpdatePhase::error, 0.0, std::nullopt, UpdateErrorKind::unsupportedPlatform});
}

QCoro::Task<> IdleUpdateService::resume() {
    co_return;
}

#include "moc_update_service.cpp"

#include "core/providers/update_providers.h"

QString UpdateServiceState::phaseName() const {
    switch (phase) {
        case Phase::idle:
            return QStringLiteral("idle");
        case Phase::checking:
            return QStringLiteral("checking");
        case Phase::downloading:
            return QStringLiteral("downloading");
        case Phase::paused:
            return QStringLiteral("paused");
        case Phase::ready:
            return QStringLiteral("ready");
        case Phase::failed:
            return QStringLiteral("failed");
    }
    return QStringLiteral("idle");
}

std::shared_ptr<UpdateServiceNotifier> createUpdateService(ProviderScope&) {
    return std::make_shared<UpdateServiceNotifier>();
}

std::shared_ptr<LatestReleaseNotifier> createLatestRelease(ProviderScope&) {
    return std::make_shared<LatestReleaseNotifier>();
}

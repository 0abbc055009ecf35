/*
 * Builds the idle update service and a latest-release notifier that starts without a release.
 */
#include "core/providers/update_providers.h"

std::shared_ptr<UpdateService> createUpdateService(ProviderScope&) {
    return std::make_shared<IdleUpdateService>();
}

std::shared_ptr<LatestReleaseNotifier> createLatestRelease(ProviderScope&) {
    return std::make_shared<LatestReleaseNotifier>();
}

#include "moc_update_providers.cpp"

#include "core/providers/auth_storage_provider.h"

std::shared_ptr<AuthStorage> createAuthStorage(ProviderScope&) {
    // The instance belongs to the process, not to the scope.
    return std::shared_ptr<AuthStorage>(&AuthStorage::instance(), [](AuthStorage*) {});
}

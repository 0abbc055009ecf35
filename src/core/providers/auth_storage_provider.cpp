#include "core/providers/auth_storage_provider.h"

#include "core/cache/auth_storage.h"
#include "core/foundation/state_error.h"

std::shared_ptr<AuthStorage> createAuthStorage(ProviderScope&) {
    // Only start-up opens the storage (before the scope exists); a scope that
    // was not handed it has none.
    throw StateError("AuthStorage not initialized. Call AuthStorage.init() first.");
}

#pragma once

#include <memory>

#include "core/cache/auth_storage.h"
#include "core/providers/provider_scope.h"

// The process-wide account storage that start-up opened. Read before that, it
// fails with StateError("AuthStorage not initialized. Call AuthStorage.init() first.").
std::shared_ptr<AuthStorage> createAuthStorage(ProviderScope& scope);
inline const Provider<AuthStorage> authStorageProvider{"authStorageProvider", &createAuthStorage};

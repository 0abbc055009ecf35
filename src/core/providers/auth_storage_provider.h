#pragma once

#include <memory>

#include "core/providers/provider_scope.h"

class AuthStorage;

// The account storage that start-up opened, handed to the scope as this
// provider's override (authStorageProvider.overrideWith(storage)). A scope
// without one fails to read it with
// StateError("AuthStorage not initialized. Call AuthStorage.init() first.").
std::shared_ptr<AuthStorage> createAuthStorage(ProviderScope& scope);
inline const Provider<AuthStorage> authStorageProvider{"authStorageProvider", &createAuthStorage};

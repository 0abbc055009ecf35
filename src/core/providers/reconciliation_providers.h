#pragma once

#include <memory>

#include "core/cache/reconciliation_service.h"
#include "core/providers/provider_scope.h"

// The reconciliation with the active server: changed items read through the
// value of mediaServerProvider, written into the value of databaseProvider, its
// stamps kept in the settings of zirvConfigProvider. A new media server (a
// server switch, a new client) or a new database gives a new service.
std::shared_ptr<ReconciliationService> createReconciliationService(ProviderScope& scope);
inline const Provider<ReconciliationService> reconciliationServiceProvider{
    "reconciliationServiceProvider", &createReconciliationService};

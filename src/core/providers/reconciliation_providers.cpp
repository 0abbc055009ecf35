/*
 * Assembles the reconciliation service from values of the scope and returns it as an aliasing
 * shared_ptr: it points at the service but owns the holder with all its dependencies.
 */
#include "core/providers/reconciliation_providers.h"

#include "core/media_server/media_server_changed_items.h"
#include "core/providers/core_providers.h"
#include "core/providers/database_providers.h"
#include "core/providers/media_server_providers.h"

std::shared_ptr<ReconciliationService> createReconciliationService(ProviderScope& scope) {
    // The service and its source hold references: the value keeps the media server,
    // the database, the clock and the settings alive for as long as someone holds it.
    struct Holder {
        std::shared_ptr<MediaServer> server;
        std::shared_ptr<AppDatabase> database;
        std::shared_ptr<Clock> clock;
        std::shared_ptr<ZirvConfig> config;
        std::unique_ptr<MediaServerChangedItems> source;
        std::unique_ptr<ReconciliationService> service;
        ~Holder() {
            // The service refers to the source and the source to the server, so they go in that
            // order; the shared pointers are released after this body has run.
            service.reset();
            source.reset();
        }
    };
    auto holder = std::make_shared<Holder>();
    holder->server = scope.readShared(mediaServerProvider);
    holder->database = scope.readShared(databaseProvider);
    holder->clock = scope.readShared(clockProvider);
    holder->config = scope.readShared(zirvConfigProvider);
    holder->source = std::make_unique<MediaServerChangedItems>(*holder->server);
    holder->service = std::make_unique<ReconciliationService>(*holder->source, *holder->database,
                                                              *holder->clock, *holder->config);
    // The clock and the settings are read but not watched, so invalidating them keeps this
    // service.
    scope.watch(reconciliationServiceProvider, {&mediaServerProvider, &databaseProvider});
    // Taken before the return, because moving holder empties it.
    ReconciliationService* raw = holder->service.get();
    return std::shared_ptr<ReconciliationService>(std::move(holder), raw);
}

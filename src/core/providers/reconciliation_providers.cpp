#include "core/providers/reconciliation_providers.h"

#include <QPointer>

#include "core/media_server/media_server_changed_items.h"
#include "core/providers/core_providers.h"
#include "core/providers/database_providers.h"
#include "core/providers/media_server_providers.h"

std::shared_ptr<ReconciliationService> createReconciliationService(ProviderScope& scope) {
    // The service and its source hold references: the value keeps the media server,
    // the database and the clock alive, and a watch object rebuilds it when either of
    // the first two is replaced.
    struct Holder {
        std::shared_ptr<MediaServer> server;
        std::shared_ptr<AppDatabase> database;
        std::shared_ptr<Clock> clock;
        std::unique_ptr<MediaServerChangedItems> source;
        std::unique_ptr<ReconciliationService> service;
        QPointer<QObject> watch;
        ~Holder() {
            service.reset();
            source.reset();
            if (watch)
                watch->deleteLater();
        }
    };
    auto holder = std::make_shared<Holder>();
    holder->server = scope.readShared(mediaServerProvider);
    holder->database = scope.readShared(databaseProvider);
    holder->clock = scope.readShared(clockProvider);
    holder->source = std::make_unique<MediaServerChangedItems>(*holder->server);
    holder->service =
        std::make_unique<ReconciliationService>(*holder->source, *holder->database, *holder->clock);
    holder->watch = new QObject(&scope);
    QObject::connect(&scope, &ProviderScope::invalidated, holder->watch.data(),
                     [&scope](const QString& name) {
                         if (name == QLatin1String(databaseProvider.name()) ||
                             name == QLatin1String(mediaServerProvider.name())) {
                             scope.invalidate(reconciliationServiceProvider);
                         }
                     });
    ReconciliationService* raw = holder->service.get();
    return std::shared_ptr<ReconciliationService>(std::move(holder), raw);
}

#include "core/providers/detail_entry.h"

#include <stdexcept>

#include "core/api/api_exception.h"
#include "core/cache/app_database.h"
#include "core/media_server/media_server.h"
#include "core/providers/app_state_providers.h"
#include "core/providers/core_providers.h"
#include "core/providers/database_providers.h"
#include "core/providers/home_row_keys.h"
#include "core/providers/item_detail_provider.h"
#include "core/providers/media_server_providers.h"
#include "core/providers/network_error_notifier.h"
#include "core/providers/provider_scope.h"
#include "core/utils/fire_and_forget.h"

DetailEntry DetailEntry::take(ProviderScope& scope, const ProviderBase& family, QString id,
                              std::stop_token cancel) {
    DetailEntry entry;
    entry.scope = &scope;
    entry.id = std::move(id);
    entry.cancel = std::move(cancel);
    entry.server = scope.readShared(mediaServerProvider);
    scope.watch(family, {&mediaServerProvider});
    entry.database = scope.readShared(databaseProvider);
    entry.clock = scope.readShared(clockProvider);
    entry.gate = scope.readShared(detailRefreshGateProvider);
    entry.errors = scope.readShared(networkErrorProvider);
    if (!rowOwner(*entry.server, *entry.database->sourceContext()))
        throw std::runtime_error("Not authenticated");
    entry.serverId = entry.database->sourceContext()->effectiveServerId();
    return entry;
}

namespace detail_entry {

QString textOf(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const ApiException& e) {
        return e.toString();
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("unknown error");
    }
}

void startRefresh(const DetailEntry& entry, QCoro::Task<> (*refresh)(DetailEntry), QString what) {
    if (!entry.scope)
        return;
    QMetaObject::invokeMethod(
        entry.scope.data(),
        [entry, refresh, what] { fireAndForget(refresh(entry), log(), what, LogLevel::Warning); },
        Qt::QueuedConnection);
}

void throwCancelled() {
    throw std::runtime_error("cancelled");
}

}  // namespace detail_entry

#include "core/providers/core_providers.h"

#include "core/api/emby_api.h"
#include "core/logging/app_logger.h"
#include "core/foundation/state_error.h"

namespace {

// The system clock and random source are not owned by the scope.
template <typename T>
std::shared_ptr<T> unowned(T& value) {
    return std::shared_ptr<T>(&value, [](T*) {});
}

}  // namespace

std::shared_ptr<Clock> createClock(ProviderScope&) {
    return unowned(Clock::system());
}

std::shared_ptr<RandomSource> createRandomSource(ProviderScope&) {
    return unowned(RandomSource::system());
}

std::shared_ptr<ZirvConfig> createZirvConfig(ProviderScope&) {
    throw StateError("ZirvConfig not initialized. Call ZirvConfig.init() first.");
}

std::shared_ptr<MaintenanceModeNotifier> createMaintenanceModeNotifier(ProviderScope&) {
    return std::make_shared<MaintenanceModeNotifier>();
}

std::shared_ptr<EmbyApi> createEmbyApi(ProviderScope& scope) {
    ZirvConfig& config = scope.read(zirvConfigProvider);
    QString deviceId = config.getString(QStringLiteral("device_id")).value_or(QString());
    if (deviceId.isEmpty()) {
        deviceId = EmbyApiHost::generateDeviceId();
        config.setString(QStringLiteral("device_id"), deviceId);
    }
    QString deviceName = config.getString(QStringLiteral("device_name")).value_or(QString());
    if (deviceName.isEmpty()) {
        deviceName = EmbyApiHost::defaultDeviceName();
        config.setString(QStringLiteral("device_name"), deviceName);
    }
    AppLogger::storage().info(QStringLiteral("emby_api.EmbyApi created: deviceId=") + deviceId);

    EmbyApiOptions options;
    options.deviceId = deviceId;
    options.deviceName = deviceName;
    options.clock = &scope.read(clockProvider);
    options.random = &scope.read(randomSourceProvider);
    auto api = std::make_shared<EmbyApi>(QString(), options);

    std::weak_ptr<MaintenanceModeNotifier> maintenance = scope.readShared(maintenanceModeProvider);
    EmbyApi* client = api.get();
    api->onHttpStatus = [client, maintenance](int status, const std::optional<QString>& message) {
        if (status != 503)
            return;
        client->inMaintenance = true;
        if (auto notifier = maintenance.lock())
            notifier->report(message);
    };
    api->onMaintenanceLeft = [client, maintenance] {
        if (auto notifier = maintenance.lock())
            leaveMaintenanceMode(*client, *notifier);
    };
    api->onServerUrlChanged = [client, maintenance] {
        if (auto notifier = maintenance.lock())
            leaveMaintenanceMode(*client, *notifier);
        else
            client->inMaintenance = false;
    };
    return api;
}

void leaveMaintenanceMode(EmbyApiHost& client, MaintenanceModeNotifier& maintenance) {
    client.inMaintenance = false;
    maintenance.clear();
}

void leaveMaintenanceMode(ProviderScope& scope) {
    leaveMaintenanceMode(scope.read(embyApiProvider), scope.read(maintenanceModeProvider));
}

std::shared_ptr<cache::SourceContext> createServerIdContext(ProviderScope&) {
    return std::make_shared<cache::SourceContext>();
}

// The display settings' one server value, "HidePlayedInLatest" in the user
// configuration: the notifier's JSON, apart from the rest so that only this
// file compiles the JSON tree's templates.
#include <stdexcept>

#include "core/api/emby_api.h"
#include "core/foundation/ordered_json.h"
#include "core/logging/app_logger.h"
#include "core/providers/display_settings_notifier.h"
#include "core/providers/provider_logger.h"
#include "core/settings/display_settings_store.h"
#include "core/utils/lifetime_guard.h"

namespace {

const char* const kServerKey = "HidePlayedInLatest";

class EmbyUserConfiguration : public UserConfigurationClient {
public:
    explicit EmbyUserConfiguration(std::shared_ptr<EmbyApi> api) : _api(std::move(api)) {}

    QCoro::Task<nlohmann::ordered_json> getUserConfiguration() override {
        return _api->getUserConfiguration();
    }
    QCoro::Task<> updateUserConfiguration(nlohmann::ordered_json configuration) override {
        return _api->updateUserConfiguration(std::move(configuration));
    }

private:
    std::shared_ptr<EmbyApi> _api;
};

}  // namespace

std::shared_ptr<UserConfigurationClient> makeEmbyUserConfiguration(std::shared_ptr<EmbyApi> api) {
    return std::make_shared<EmbyUserConfiguration>(std::move(api));
}

QCoro::Task<> DisplaySettingsNotifier::writeHidePlayedToServer(bool value) {
    if (!_services.client) {
        throw std::runtime_error("User not authenticated");
    }
    std::shared_ptr<UserConfigurationClient> client = _services.client();
    QCoro::Task<nlohmann::ordered_json> read = client->getUserConfiguration();
    nlohmann::ordered_json configuration = co_await std::move(read);
    configuration[kServerKey] = value;
    QCoro::Task<> update = client->updateUserConfiguration(std::move(configuration));
    co_await std::move(update);
}

QCoro::Task<> DisplaySettingsNotifier::loadHidePlayedInLatestFromServer() {
    auto guard = guardOf(this);
    try {
        if (_store->hasHidePlayedInLatest()) {
            co_return;
        }
        if (!_services.client) {
            throw std::runtime_error("User not authenticated");
        }
        std::shared_ptr<UserConfigurationClient> client = _services.client();
        QCoro::Task<nlohmann::ordered_json> read = client->getUserConfiguration();
        const nlohmann::ordered_json configuration = co_await std::move(read);
        if (!guard) {
            co_return;
        }
        bool value = false;
        const auto found = configuration.find(kServerKey);
        if (found != configuration.end() && found->is_boolean()) {
            value = found->get<bool>();
        }
        _store->setHidePlayedInLatest(value);
        publish({.hidePlayedInLatest = value});
    } catch (...) {
        AppLogger::general().error(
            QStringLiteral("Failed to load hidePlayedInLatest from server: ") +
            ProviderLogger::describe(std::current_exception()));
    }
}

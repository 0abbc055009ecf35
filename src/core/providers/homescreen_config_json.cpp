// The home layout's JSON: its cache text and the server's display
// preferences and user configuration, apart from the notifier's bookkeeping so
// that only this file compiles the JSON tree's templates.
#include <stdexcept>
#include <string>

#include "core/api/emby_api.h"
#include "core/foundation/ordered_json.h"
#include "core/logging/app_logger.h"
#include "core/providers/homescreen_config_notifier.h"
#include "core/utils/zirv_config.h"

namespace {

using Json = nlohmann::ordered_json;

// The string list under `key`; empty when absent or not a list.
QStringList stringList(const Json& object, const char* key) {
    QStringList out;
    const auto found = object.find(key);
    if (found == object.end() || !found->is_array()) {
        return out;
    }
    for (const Json& element : *found) {
        // Elements that are not strings are skipped, so server data such as ["a", 5, "b"] gives a
        // and b instead of failing the load.
        if (element.is_string()) {
            out << QString::fromStdString(element.get<std::string>());
        }
    }
    return out;
}

// A list read back from the cache: absent gives nothing, anything but a list
// of strings is an error.
std::optional<QStringList> cachedList(const Json& object, const char* key) {
    const auto found = object.find(key);
    if (found == object.end()) {
        return std::nullopt;
    }
    QStringList out;
    // get_ref throws when the value is not an array, and get throws on an element that is not a
    // string. Both land in loadFromCache's catch, which drops the whole entry.
    for (const Json& element : found->get_ref<const Json::array_t&>()) {
        out << QString::fromStdString(element.get<std::string>());
    }
    return out;
}

Json toJson(const QStringList& list) {
    // An explicit array makes an empty list encode as []. A default Json is null, which cachedList
    // would reject when the entry is read back.
    Json array = Json::array();
    for (const QString& value : list) {
        array.push_back(value.toStdString());
    }
    return array;
}

// The text form of a section value: a string as it stands, anything else as its JSON.
QString sectionText(const Json& value) {
    if (value.is_string()) {
        return QString::fromStdString(value.get<std::string>());
    }
    // For example, the number 5 becomes "5" and true becomes "true".
    return QString::fromStdString(value.dump());
}

// Adapts EmbyApi to the client interface the notifier uses. Requests are forwarded unchanged, and
// the shared pointer keeps the API object alive as long as the client.
class EmbyHomescreenClient : public HomescreenServerClient {
public:
    explicit EmbyHomescreenClient(std::shared_ptr<EmbyApi> api) : _api(std::move(api)) {}

    // Read from the API object at each call, so a change of sign-in shows at once, which
    // throwIfUserChanged relies on. An empty id counts as nobody signed in.
    std::optional<QString> userId() const override {
        if (_api->userId && !_api->userId->isEmpty()) {
            return _api->userId;
        }
        return std::nullopt;
    }
    QCoro::Task<Json> getDisplayPreferences(QString userId) override {
        return _api->getDisplayPreferences(std::move(userId));
    }
    QCoro::Task<> updateDisplayPreferences(Json preferences, QString userId) override {
        return _api->updateDisplayPreferences(std::move(preferences), std::move(userId));
    }
    QCoro::Task<Json> getUserConfiguration() override { return _api->getUserConfiguration(); }
    QCoro::Task<> updateUserConfiguration(Json configuration) override {
        return _api->updateUserConfiguration(std::move(configuration));
    }

private:
    std::shared_ptr<EmbyApi> _api;
};

}  // namespace

std::shared_ptr<HomescreenServerClient> makeEmbyHomescreenClient(std::shared_ptr<EmbyApi> api) {
    return std::make_shared<EmbyHomescreenClient>(std::move(api));
}

// The index counts from 0: slot 3 is stored under "homesection3". loadFromServer and writeSection
// share this key, so both must keep using it.
QString HomescreenConfigNotifier::sectionKey(int index) {
    return QStringLiteral("homesection") + QString::number(index);
}

// The four key names must match those loadFromCache reads; a key it does not find silently falls
// back to a default there.
std::string HomescreenConfigNotifier::encode(const HomescreenConfigState& config) {
    Json object = Json::object();
    object["sections"] = toJson(config.sections);
    object["orderedViews"] = toJson(config.orderedViews);
    object["latestItemsExcludes"] = toJson(config.latestItemsExcludes);
    object["myMediaExcludes"] = toJson(config.myMediaExcludes);
    return object.dump();
}

// Gives nothing for a missing, empty, malformed or wrongly sized entry, so a bad cache never
// throws to the caller. A single absent list does not spoil the entry: it takes its default.
std::optional<HomescreenConfigState> HomescreenConfigNotifier::loadFromCache(
    const QString& key) const {
    try {
        const std::optional<QString> text = _s.config.getString(key);
        if (!text || text->isEmpty()) {
            return std::nullopt;
        }
        const Json object = Json::parse(text->toStdString());
        // find on a JSON array just finds nothing, so without this check the text [] would pass as
        // an entry with all its lists absent.
        if (!object.is_object()) {
            throw std::runtime_error("the cached home layout is not a JSON object");
        }
        HomescreenConfigState config;
        config.sections =
            cachedList(object, "sections").value_or(HomescreenConfigState::defaultSections());
        // An entry with another number of slots is discarded without a warning, because the
        // sections are addressed by slot index.
        if (config.sections.size() != HomescreenConfigState::kSlots) {
            return std::nullopt;
        }
        config.orderedViews = cachedList(object, "orderedViews").value_or(QStringList());
        config.latestItemsExcludes =
            cachedList(object, "latestItemsExcludes").value_or(QStringList());
        config.myMediaExcludes = cachedList(object, "myMediaExcludes").value_or(QStringList());
        return config;
    } catch (const std::exception& error) {
        AppLogger::general().warning(QStringLiteral("读取首页配置缓存失败: ") +
                                     QString::fromUtf8(error.what()));
    }
    return std::nullopt;
}

QCoro::Task<HomescreenConfigState> HomescreenConfigNotifier::loadFromServer() {
    std::shared_ptr<HomescreenServerClient> client = _s.client ? _s.client() : nullptr;
    const std::optional<QString> userId = client ? client->userId() : std::nullopt;
    // With no client or no user, nothing is requested and the default state is returned.
    if (!userId) {
        co_return HomescreenConfigState{};
    }
    // Both requests are in flight together; each is awaited, whichever fails.
    QCoro::Task<Json> preferencesTask = client->getDisplayPreferences(*userId);
    QCoro::Task<Json> configurationTask = client->getUserConfiguration();
    // The first failure is held here because co_await is not allowed inside a catch block, and the
    // second task must still be awaited before the error goes on.
    std::exception_ptr failure;
    Json preferences;
    Json configuration;
    try {
        preferences = co_await std::move(preferencesTask);
    } catch (...) {
        failure = std::current_exception();
    }
    try {
        configuration = co_await std::move(configurationTask);
    } catch (...) {
        // If both requests fail, the preferences error is the one thrown and the configuration
        // error is dropped.
        if (!failure) {
            failure = std::current_exception();
        }
    }
    if (failure) {
        std::rethrow_exception(failure);
    }

    HomescreenConfigState config;
    Json custom = Json::object();
    if (preferences.is_object()) {
        const auto found = preferences.find("CustomPrefs");
        if (found != preferences.end() && found->is_object()) {
            custom = *found;
        }
    }
    const QStringList defaults = HomescreenConfigState::defaultSections();
    for (int i = 0; i < HomescreenConfigState::kSlots; ++i) {
        const auto found = custom.find(sectionKey(i).toStdString());
        // Each slot falls back on its own: if only "homesection2" is missing or null, slot 2 takes
        // its default and the others keep the server's values. Assigning by index needs a state
        // that starts with kSlots sections.
        config.sections[i] =
            (found != custom.end() && !found->is_null()) ? sectionText(*found) : defaults.at(i);
    }
    if (configuration.is_object()) {
        config.orderedViews = stringList(configuration, "OrderedViews");
        config.latestItemsExcludes = stringList(configuration, "LatestItemsExcludes");
        config.myMediaExcludes = stringList(configuration, "MyMediaExcludes");
    }
    co_return config;
}

// Called after a read has resumed and before the write starts. A sign-out reads as an empty id, so
// it also differs from the id of a signed-in user.
void HomescreenConfigNotifier::throwIfUserChanged(const HomescreenServerClient& client,
                                                  const QString& userId) {
    // The client is the app's one: what it read for one user is not written
    // back under the next one's sign-in.
    if (client.userId().value_or(QString()) != userId) {
        throw std::runtime_error("the signed-in user changed");
    }
}

// Reads the preferences, changes one slot and sends the whole object back, so the other settings
// return as they were read. The client is held by value to stay alive across the suspensions.
QCoro::Task<> HomescreenConfigNotifier::writeSection(std::shared_ptr<HomescreenServerClient> client,
                                                     QString userId, int index, QString value) {
    QCoro::Task<Json> reading = client->getDisplayPreferences(userId);
    Json preferences = co_await std::move(reading);
    throwIfUserChanged(*client, userId);
    if (!preferences.is_object()) {
        preferences = Json::object();
    }
    // Starting from an empty object covers preferences where CustomPrefs is absent or not an
    // object; otherwise the existing entries are copied and kept.
    Json custom = Json::object();
    const auto found = preferences.find("CustomPrefs");
    if (found != preferences.end() && found->is_object()) {
        custom = *found;
    }
    custom[sectionKey(index).toStdString()] = value.toStdString();
    preferences["CustomPrefs"] = std::move(custom);
    QCoro::Task<> writing = client->updateDisplayPreferences(std::move(preferences), userId);
    co_await std::move(writing);
}

QCoro::Task<> HomescreenConfigNotifier::writeOrderedViews(
    std::shared_ptr<HomescreenServerClient> client, QStringList ids) {
    // Taken before the first co_await, since the user may change while the read is pending. The
    // configuration calls take no user id, so this is the only record of whose data was read.
    const QString userId = client->userId().value_or(QString());
    QCoro::Task<Json> reading = client->getUserConfiguration();
    Json configuration = co_await std::move(reading);
    throwIfUserChanged(*client, userId);
    if (!configuration.is_object()) {
        configuration = Json::object();
    }
    // Only this key is replaced; the rest of the configuration, including the exclude lists, goes
    // back as read.
    configuration["OrderedViews"] = toJson(ids);
    QCoro::Task<> writing = client->updateUserConfiguration(std::move(configuration));
    co_await std::move(writing);
}

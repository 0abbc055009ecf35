#include "core/cache/stored_item_json.h"

#include "core/cache/app_database_queries.h"
#include "core/foundation/json_scan.h"
#include "core/foundation/ordered_json.h"
#include "core/utils/json_dom.h"

// Apart from the queries' SQL, so that no file compiles both.

namespace cache::query_steps {

// Read without building a document.
std::optional<int64_t> seasonNumberOf(const QString& episodeJson) {
    thread_local simdjson::dom::parser parser;
    const QByteArray utf8 = episodeJson.toUtf8();
    simdjson::dom::object object;
    if (parser.parse(utf8.constData(), size_t(utf8.size())).get_object().get(object) !=
        simdjson::SUCCESS)
        return std::nullopt;
    std::optional<int64_t> season;
    for (const auto field : object) {
        if (field.key == "ParentIndexNumber")
            season = JsonRead::lenientInteger(field.value);
    }
    return season;
}

QString jsonArrayOfTexts(const QStringList& texts) {
    nlohmann::json array = nlohmann::json::array();
    for (const QString& text : texts)
        array.push_back(text.toStdString());
    return QString::fromStdString(array.dump());
}

}  // namespace cache::query_steps

QString AppDatabaseQueries::mergeUserData(const QString& stored, const QString& userDataJson) {
    using nlohmann::ordered_json;
    const std::string storedText = stored.toStdString();
    const std::string userDataText = userDataJson.toStdString();
    // Neither text becomes a tree deeper than any reader accepts.
    if (jsonscan::deeperThan(storedText) || jsonscan::deeperThan(userDataText))
        return stored;
    try {
        ordered_json item = ordered_json::parse(storedText);
        ordered_json userData = ordered_json::parse(userDataText);
        if (!item.is_object() || !userData.is_object())
            return stored;
        item["UserData"] = userData;
        for (const char* key : {"PlaybackPositionTicks", "Played", "IsFavorite"}) {
            item[key] = userData.contains(key) ? userData[key] : ordered_json(nullptr);
        }
        return QString::fromStdString(item.dump());
    } catch (const nlohmann::json::exception&) {
        return stored;
    }
}

namespace {

using nlohmann::ordered_json;

// The patch's members set in (or, when null, removed from) the item's "UserData".
void patchItem(ordered_json& item, const ordered_json& patch) {
    ordered_json& userData = item["UserData"];
    if (!userData.is_object())
        userData = ordered_json::object();
    for (const auto& [key, value] : patch.items()) {
        if (value.is_null())
            userData.erase(key);
        else
            userData[key] = value;
    }
}

// Patches every object of the tree whose "Id" is `itemId` (lists of items,
// or lists under "Items"); whether one was found.
bool patchItemsIn(ordered_json& node, const std::string& itemId, const ordered_json& patch) {
    if (node.is_object()) {
        const auto id = node.find("Id");
        if (id != node.end() && id->is_string() && id->get_ref<const std::string&>() == itemId) {
            patchItem(node, patch);
            return true;
        }
    } else if (!node.is_array()) {
        return false;
    }
    bool found = false;
    for (ordered_json& child : node)
        found = patchItemsIn(child, itemId, patch) || found;
    return found;
}

}  // namespace

namespace {

// Parses a stored text and a patch, and gives the text `apply` made of them;
// the stored text as it was when either is not JSON, is nested too deep, or
// `apply` finds nothing to change.
template <typename Apply>
QString patchedText(const QString& stored, const QString& patchJson, Apply apply) {
    const std::string storedText = stored.toStdString();
    const std::string patchText = patchJson.toStdString();
    if (jsonscan::deeperThan(storedText) || jsonscan::deeperThan(patchText))
        return stored;
    try {
        ordered_json value = ordered_json::parse(storedText);
        const ordered_json patch = ordered_json::parse(patchText);
        if (!patch.is_object() || !apply(value, patch))
            return stored;
        return QString::fromStdString(value.dump());
    } catch (const nlohmann::json::exception&) {
        return stored;
    }
}

}  // namespace

QString AppDatabaseQueries::patchUserDataText(const QString& stored, const QString& patchJson) {
    return patchedText(stored, patchJson, [](ordered_json& item, const ordered_json& patch) {
        if (!item.is_object())
            return false;
        patchItem(item, patch);
        return true;
    });
}

QString AppDatabaseQueries::patchListedUserDataText(const QString& stored, const QString& itemId,
                                                    const QString& patchJson) {
    const std::string id = itemId.toStdString();
    return patchedText(stored, patchJson, [&id](ordered_json& list, const ordered_json& patch) {
        return patchItemsIn(list, id, patch);
    });
}

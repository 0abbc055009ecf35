/*
 * Writes API records to compact JSON text and reads them back through the API models' own readers.
 * The writers build ordered JSON values, so keys appear in the order they are set here, and
 * textOf() turns the finished value into text. The readers check the outermost shape before they
 * hand the body to a model.
 */
#include "core/providers/api_item_json.h"

#include "core/api/reply_read.h"
#include "core/foundation/ordered_json.h"
#include "core/utils/json_dom.h"
#include "core/utils/json_parse.h"
#include "core/utils/json_read.h"

namespace api_rows {

namespace {

using Json = nlohmann::ordered_json;

Json itemsJson(const QList<api::MediaItem>& items) {
    // Made an array explicitly: a default Json is null, so an empty list would be written as null,
    // which readList() rejects.
    Json list = Json::array();
    for (const api::MediaItem& item : items) {
        list.push_back(item.toJson());
    }
    return list;
}

QString textOf(const Json& value) {
    return QString::fromStdString(value.dump());
}

// Reads a list body with `read`; any other body is a type error.
template <typename Read>
auto readList(const QString& text, Read read) {
    // The result type is whatever `read` returns, so item and category lists share this one shape
    // check.
    return JsonRead::parse(text.toUtf8(), [&read](json::Element root) {
        if (!root.is_array()) {
            throw JsonTypeError("expected a List, got " + JsonRead::typeName(root).toStdString());
        }
        return read(json::Array(root.get_array()));
    });
}

}  // namespace

QString itemsJsonText(const QList<api::MediaItem>& items) {
    return textOf(itemsJson(items));
}

QList<api::MediaItem> itemsFromJsonText(const QString& text) {
    return readList(text, [](const json::Array& list) { return api::mediaItemList(list); });
}

QString itemsResultJsonText(const api::ItemsResult& result) {
    Json object = Json::object();
    // These key names have to match what ItemsResult::fromJson looks up, as the text is read back
    // through it.
    object["Items"] = itemsJson(result.items);
    object["TotalRecordCount"] = result.totalRecordCount;
    return textOf(object);
}

api::ItemsResult itemsResultFromJsonText(const QString& text) {
    return JsonRead::parse(text.toUtf8(), [](json::Element root) {
        if (!root.is_object()) {
            throw JsonTypeError("expected a Map, got " + JsonRead::typeName(root).toStdString());
        }
        return api::ItemsResult::fromJson(json::Object(root.get_object()));
    });
}

Json recommendationJson(const api::RecommendationDto& category) {
    Json object = Json::object();
    object["Items"] = itemsJson(category.items);
    object["RecommendationType"] =
        api::recommendationTypeWireName(category.recommendationType).toStdString();
    if (category.baselineItemName) {
        object["BaselineItemName"] = category.baselineItemName->toStdString();
    } else {
        // The key is written even without a name, so each category has the same four keys.
        object["BaselineItemName"] = nullptr;
    }
    object["CategoryId"] = category.categoryId;
    return object;
}

QString recommendationsJsonText(const QList<api::RecommendationDto>& categories) {
    // An explicit array again, so that no categories give [] and can be read back.
    Json list = Json::array();
    for (const api::RecommendationDto& category : categories) {
        list.push_back(recommendationJson(category));
    }
    return textOf(list);
}

QList<api::RecommendationDto> recommendationsFromJsonText(const QString& text) {
    return readList(text, &reply::records<api::RecommendationDto>);
}

}  // namespace api_rows

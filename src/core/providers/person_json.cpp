// The person families' cache texts: kept apart from the families, whose file
// would otherwise compile all of the JSON writer's templates with its own.
#include <string>

#include "core/domain/domain_json.h"
#include "core/foundation/ordered_json.h"
#include "core/providers/person_providers.h"
#include "core/utils/json_read.h"

QString personJsonText(const api::PersonDetail& person) {
    return QString::fromStdString(person.toJson().dump());
}

api::PersonDetail personFromJsonText(const QString& text) {
    const std::string utf8 = text.toStdString();
    return api::PersonDetail::fromJson(domain::jsonio::parseObject(utf8));
}

QString personItemsJsonText(const domain::ItemsResult& result) {
    // Made an array explicitly, because a default value would be null: with no items the text
    // holds "Items":[].
    nlohmann::ordered_json items = nlohmann::ordered_json::array();
    for (const domain::MediaItem& item : result.items)
        items.push_back(item.toJson());
    // The ordered type keeps insertion order, so "Items" is written before "TotalRecordCount".
    nlohmann::ordered_json out;
    out["Items"] = std::move(items);
    out["TotalRecordCount"] = result.totalRecordCount;
    return QString::fromStdString(out.dump());
}

domain::ItemsResult personItemsFromJsonText(const QString& text) {
    const std::string utf8 = text.toStdString();
    const json::Object root = domain::jsonio::parseObject(utf8);
    domain::ItemsResult result;
    // Without an "Items" array the result has an empty list and no error is raised.
    if (const std::optional<json::Array> items = domain::jsonio::arrayOrNone(root, "Items")) {
        for (json::Element element : *items) {
            // One bad element fails the whole reading; the items already appended are not
            // returned.
            if (!element.is_object())
                throw JsonTypeError("a filmography item is not an object");
            result.items.append(domain::MediaItem::fromJson(json::Object(element.get_object())));
        }
    }
    // Taken as stored, not counted from the list: 50 items stored with a total of 73 read back as
    // 50 and 73.
    result.totalRecordCount = domain::jsonio::integerOrNone(root, "TotalRecordCount").value_or(0);
    return result;
}

#pragma once

#include <QList>
#include <QString>
#include <optional>
#include <string_view>

#include "core/utils/json_read.h"

// The request groups' reads of a reply's parts, over JsonRead. They are as
// lenient as the replies they read: a member of another kind than expected
// counts as missing, and a list element that is not an object reads as an
// empty object, so a reply of an odd shape gives an empty result, never a
// failure. The typed reads of the records themselves stay strict.
namespace reply {

// The element as an object; anything else reads as an empty one.
json::Object objectOrEmpty(json::Element e);
// The list under key; a missing member, null or another kind give none.
std::optional<json::Array> list(json::Object o, std::string_view key);
// The text under key; a missing member, null or another kind give none.
std::optional<QString> text(json::Object o, std::string_view key);
// Any value as text: a text as it stands, every other value in its compact
// JSON form ("12", "true", "null", "[1,2]").
QString textForm(json::Element e);

// One record per element.
template <typename T>
QList<T> records(json::Array elements) {
    QList<T> out;
    out.reserve(qsizetype(elements.size()));
    for (json::Element e : elements)
        out.append(T::fromJson(objectOrEmpty(e)));
    return out;
}

// The records of the list under key; none when there is no such list.
template <typename T>
QList<T> records(json::Object o, std::string_view key) {
    if (std::optional<json::Array> elements = list(o, key))
        return records<T>(*elements);
    return {};
}

}  // namespace reply

#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "core/foundation/date_time.h"
#include "core/utils/json_read.h"

// Shared reading and writing steps of the server's wire records. The typed reads
// go through JsonRead (a present value of another type throws JsonTypeError);
// the lenient ones here never throw and count a value of another type as missing.
namespace api {

// Header names, provider ids and similar maps keep the order the server sent
// (the same type as the domain's text map).
using StringPairs = std::vector<std::pair<QString, QString>>;

namespace model_json {

// The text form of any JSON value: a text as it is, integers in decimal, other
// values in their compact JSON form ("true", "8.5", "[1,2]").
QString textForm(json::Element e);
// The element under key, nothing for a missing key or null.
std::optional<json::Element> present(json::Object o, std::string_view key);
// An object that has no members, for list elements that are not objects.
json::Object emptyObject();
// The element as an object, or an empty object when it is anything else.
json::Object objectOrEmpty(json::Element e);

// Lenient: the value when it has that container type, otherwise nothing.
std::optional<json::Array> lenientList(json::Object o, std::string_view key);
std::optional<json::Object> lenientObject(json::Object o, std::string_view key);
// Lenient: any JSON number as a real, anything else nothing.
std::optional<double> lenientReal(json::Object o, std::string_view key);
// Strict: any JSON number as a real; another present type throws.
std::optional<double> real(json::Object o, std::string_view key);

// The first element of a list under key (lenient as to the list); that element
// must be a text. An empty list gives nothing.
std::optional<QString> firstText(json::Object o, std::string_view key);
// A typed text inside an optional object.
std::optional<QString> textIn(const std::optional<json::Object>& o, std::string_view key);

// Every element's text form, nothing dropped.
QStringList textList(json::Array a);
// Member name to the text form of its value, in the object's order.
StringPairs textMap(json::Object o);

// PascalCase first, then its lower camel twin when the first is missing or null;
// the typed check applies to the value found.
std::optional<QString> sCamel(json::Object o, std::string_view key);
std::optional<int64_t> iCamel(json::Object o, std::string_view key);
std::optional<bool> bCamel(json::Object o, std::string_view key);
std::optional<double> nCamel(json::Object o, std::string_view key);
// The typed checks of those reads on a value already found (key names the value
// in the error).
std::optional<QString> asText(const std::optional<json::Element>& e, std::string_view key);
std::optional<int64_t> asInteger(const std::optional<json::Element>& e, std::string_view key);
std::optional<bool> asBool(const std::optional<json::Element>& e, std::string_view key);
std::optional<double> asReal(const std::optional<json::Element>& e, std::string_view key);

// The members of one object looked up by a fixed key list in a single pass, for
// records read many times over with many keys (streams, sources). Each listed
// key gets a PascalCase and a lower camel slot; the first occurrence counts.
class KeyIndex {
public:
    // `keys` must outlive every index built on it (string literals).
    explicit KeyIndex(std::initializer_list<std::string_view> keys);
    int size() const { return int(_keys.size()); }
    std::string_view key(int field) const { return _keys[size_t(field)]; }
    // The slot of a member name: 2 * field for PascalCase, 2 * field + 1 for lower camel.
    int slotOf(std::string_view name) const;

private:
    std::vector<std::string_view> _keys;
    std::vector<std::string> _camel;
    std::vector<std::pair<std::string_view, int>> _sorted;
};

class IndexedObject {
public:
    IndexedObject(json::Object o, const KeyIndex& index);
    // PascalCase unless missing or null, then lower camel.
    std::optional<json::Element> camel(int field) const;
    // Only the PascalCase member, or only the lower camel one.
    std::optional<json::Element> pascal(int field) const;
    std::optional<json::Element> lower(int field) const;
    std::optional<QString> s(int field) const { return asText(camel(field), _index.key(field)); }
    std::optional<int64_t> i(int field) const { return asInteger(camel(field), _index.key(field)); }
    std::optional<bool> b(int field) const { return asBool(camel(field), _index.key(field)); }
    std::optional<double> n(int field) const { return asReal(camel(field), _index.key(field)); }

private:
    const KeyIndex& _index;
    std::vector<std::optional<json::Element>> _slots;
};

// An object's members sorted by name once, so that a reader taking many keys
// finds each by a binary search instead of a scan (the first occurrence of a
// name counts, as for a lookup).
class SortedObject {
public:
    explicit SortedObject(json::Object o);
    // Nothing for a missing member or null.
    std::optional<json::Element> get(std::string_view key) const;
    std::optional<QString> s(std::string_view key) const { return asText(get(key), key); }
    std::optional<int64_t> i(std::string_view key) const { return asInteger(get(key), key); }

private:
    std::vector<std::pair<std::string_view, json::Element>> _members;
};

// The key to try second: "MediaSources" gives "mediaSources".
std::string lowerCamel(std::string_view key);

// A date from any value: its text form parsed as ISO 8601; null, an empty text or
// text that is no date give nothing.
std::optional<ZirvDateTime> lenientDate(json::Object o, std::string_view key);
// The same for a value that must be a text when present (another type throws).
std::optional<ZirvDateTime> textDate(json::Object o, std::string_view key);
// From an already parsed text: empty or unparsable gives nothing.
std::optional<ZirvDateTime> dateFromText(const QString& text);

// Writing.
inline std::string str(const QString& s) {
    return s.toStdString();
}
nlohmann::ordered_json strings(const QStringList& list);
nlohmann::ordered_json object(const StringPairs& pairs);

template <typename T>
void putIf(nlohmann::ordered_json& j, const char* key, const std::optional<T>& v) {
    if (!v)
        return;
    if constexpr (std::is_same_v<T, QString>)
        j[key] = str(*v);
    else if constexpr (std::is_same_v<T, ZirvDateTime>)
        j[key] = str(v->toIso8601());
    else if constexpr (std::is_same_v<T, QStringList>)
        j[key] = strings(*v);
    else if constexpr (std::is_same_v<T, StringPairs>)
        j[key] = object(*v);
    else
        j[key] = *v;
}
// The value, or JSON null when absent.
template <typename T>
void putOrNull(nlohmann::ordered_json& j, const char* key, const std::optional<T>& v) {
    if (v)
        putIf(j, key, v);
    else
        j[key] = nullptr;
}

// The first value of an ordered pair list with that key.
std::optional<QString> lookup(const StringPairs& pairs, const QString& key);

}  // namespace model_json
}  // namespace api

#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <initializer_list>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "core/domain/text_map.h"
#include "core/foundation/date_time.h"
#include "core/utils/json_dom.h"

// Shared reading steps of the server's wire records, for the models' own files
// only (their writing steps are in model_json_write.h). The typed reads go
// through JsonRead (a present value of another type throws JsonTypeError); the
// lenient ones here never throw and count a value of another type as missing.
namespace api {

namespace model_json {

// The text form of any JSON value: a text as it is, integers in decimal, other
// values in their compact JSON form ("true", "8.5", "[1,2]").
QString textForm(json::Element e);
// The same, taking a short text from the active pool (see TextPool).
QString pooledTextForm(json::Element e);

// The element under key, nothing for a missing key or null.
using json::present;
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
// The lenient reads on a value already found (missing or null gives nothing).
std::optional<json::Array> lenientList(const std::optional<json::Element>& e);
std::optional<json::Object> lenientObject(const std::optional<json::Element>& e);
std::optional<double> lenientReal(const std::optional<json::Element>& e);

// The first element of a list under key (lenient as to the list); that element
// must be a text. An empty list gives nothing.
std::optional<QString> firstText(json::Object o, std::string_view key);
std::optional<QString> firstText(const std::optional<json::Element>& e, std::string_view key);
// A typed text inside an optional object.
std::optional<QString> textIn(const std::optional<json::Object>& o, std::string_view key);

// Every element's text form, nothing dropped; `pooled` takes them from the active pool.
QStringList textList(json::Array a, bool pooled = false);
// textList(a, true) for the short lists that repeat from record to record
// (genres, tags): a list of a few texts is shared through the active pool
// with an equal list read before.
QStringList sharedTextList(json::Array a);
// The same for texts already found.
QStringList sharedTextList(const std::string_view* texts, size_t count);
// Member name to the text form of its value, in the object's order.
domain::TextMap textMap(json::Object o);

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
// asText through the active pool, for the short texts that repeat across records.
std::optional<QString> asPooledText(const std::optional<json::Element>& e, std::string_view key);

// The key to try second: "MediaSources" gives "mediaSources".
std::string lowerCamel(std::string_view key);

// A date from any value: its text form parsed as ISO 8601; null, an empty text or
// text that is no date give nothing.
std::optional<ZirvDateTime> lenientDate(json::Object o, std::string_view key);
std::optional<ZirvDateTime> lenientDate(const std::optional<json::Element>& e);
// The same for a value that must be a text when present (another type throws).
std::optional<ZirvDateTime> textDate(json::Object o, std::string_view key);
// From an already parsed text: empty or unparsable gives nothing.
std::optional<ZirvDateTime> dateFromText(const QString& text);
// The same from UTF-8; the server's own form ("2024-02-03T04:05:06.1234567Z")
// is read without a detour through the general parser.
std::optional<ZirvDateTime> dateFromUtf8(std::string_view text);

// The first value of an ordered pair list with that key.
std::optional<QString> lookup(const domain::TextMap& pairs, const QString& key);

}  // namespace model_json
}  // namespace api

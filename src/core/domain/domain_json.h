#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/domain/playback_info.h"
#include "core/foundation/date_time.h"
#include "core/foundation/ordered_json.h"
#include "core/utils/json_dom.h"

// Shared pieces of the domain records' JSON readers and writers.
namespace domain::jsonio {

inline std::string u8(const QString& s) {
    return s.toStdString();
}

// Parses text into an object held by a per-thread parser; the result stays valid
// until the next parse on the same thread. Throws JsonTypeError for text that is
// not a JSON object.
json::Object parseObject(std::string_view text);
json::Array parseArray(std::string_view text);

std::optional<double> real(json::Object o, std::string_view key);
// A list of texts: the value must be a list when present (another type throws);
// its text elements are taken in order and every other element is skipped.
std::optional<QStringList> textList(json::Object o, std::string_view key);
// The studio names of "Studios": the written form holds texts, a server item
// holds {"Name", "Id"} objects. A text is taken as it is, an object gives its
// "Name" when that is a text; every other element is skipped. The value must
// be a list when present.
std::optional<QStringList> studioList(json::Object o);
// Lenient: a text that parses as ISO 8601, anything else none.
std::optional<ZirvDateTime> date(json::Object o, std::string_view key);
// Lenient: an object is a map of member names to the text form of their values.
std::optional<TextMap> textMap(json::Object o, std::string_view key);
// Lenient: the object under key, or none when missing or of another type.
std::optional<json::Object> objectOrNone(json::Object o, std::string_view key);
// Lenient: the array under key, or none when missing or of another type.
std::optional<json::Array> arrayOrNone(json::Object o, std::string_view key);
// Lenient: only an integer within the signed 64-bit range counts.
std::optional<int64_t> integerOrNone(json::Object o, std::string_view key);
// Lenient: only a boolean counts.
std::optional<bool> boolOrNone(json::Object o, std::string_view key);
// Lenient: any number, as a real.
std::optional<double> numberOrNone(json::Object o, std::string_view key);
// Lenient: only a text counts.
std::optional<QString> textOrNone(json::Object o, std::string_view key);

nlohmann::ordered_json textListJson(const QStringList& list);
nlohmann::ordered_json textMapJson(const TextMap& map);

template <typename T>
void put(nlohmann::ordered_json& j, const char* key, const std::optional<T>& v) {
    if (v)
        j[key] = *v;
}
inline void put(nlohmann::ordered_json& j, const char* key, const std::optional<QString>& v) {
    if (v)
        j[key] = u8(*v);
}
inline void put(nlohmann::ordered_json& j, const char* key, const std::optional<QStringList>& v) {
    if (v)
        j[key] = textListJson(*v);
}
inline void put(nlohmann::ordered_json& j, const char* key, const std::optional<ZirvDateTime>& v) {
    if (v)
        j[key] = u8(v->toIso8601());
}

constexpr int64_t kTicksPerMinute = 600'000'000;

}  // namespace domain::jsonio

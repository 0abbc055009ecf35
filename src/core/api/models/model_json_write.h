/*
 * Turns record fields into members of an nlohmann ordered_json, which keeps keys in the order they
 * are written. The caller picks how an absent value shows: putIf leaves the key out, putOrNull
 * writes null and hands present values on to putIf.
 */
#pragma once

#include <QString>
#include <QStringList>
#include <optional>
#include <string>
#include <type_traits>

#include "core/domain/text_map.h"
#include "core/foundation/date_time.h"
#include "core/foundation/ordered_json.h"

// Shared writing steps of the server's wire records, for the models' own files.
namespace api::model_json {

inline std::string str(const QString& s) {
    return s.toStdString();
}
nlohmann::ordered_json strings(const QStringList& list);
nlohmann::ordered_json object(const domain::TextMap& pairs);

// The field's type picks the branch at compile time; numbers and flags reach the last one and are
// stored unconverted.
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
    else if constexpr (std::is_same_v<T, domain::TextMap>)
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

}  // namespace api::model_json

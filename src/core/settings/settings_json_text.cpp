/*
 * Converts string lists to and from JSON array text, reporting unusable input as nullopt rather
 * than by exception.
 */
#include "core/settings/settings_json_text.h"

#include "core/foundation/json_scan.h"
#include "core/foundation/ordered_json.h"

namespace settings_json {

std::optional<QStringList> decodeStringArray(const QString& text) {
    const std::string utf8 = text.toStdString();
    // Runs before the parse, so text nested too deeply never reaches the parser.
    if (jsonscan::deeperThan(utf8)) {
        return std::nullopt;
    }
    // With exceptions turned off, malformed text yields a discarded value, tested next.
    const nlohmann::json doc = nlohmann::json::parse(utf8, nullptr, false);
    if (doc.is_discarded() || !doc.is_array()) {
        return std::nullopt;
    }
    QStringList out;
    for (const auto& element : doc) {
        if (element.is_string()) {
            out.append(QString::fromStdString(element.get<std::string>()));
        }
    }
    return out;
}

QString encodeStringArray(const QStringList& values) {
    nlohmann::json doc = nlohmann::json::array();
    for (const QString& v : values) {
        doc.push_back(v.toStdString());
    }
    return QString::fromStdString(doc.dump());
}

}  // namespace settings_json

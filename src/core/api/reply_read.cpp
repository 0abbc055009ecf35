#include "core/api/reply_read.h"

namespace reply {

json::Object objectOrEmpty(json::Element e) {
    return e.is_object() ? json::Object(e.get_object()) : JsonRead::emptyObject();
}

std::optional<json::Array> list(json::Object o, std::string_view key) {
    const std::optional<json::Element> e = json::present(o, key);
    if (!e || !e->is_array())
        return std::nullopt;
    return json::Array(e->get_array());
}

std::optional<QString> text(json::Object o, std::string_view key) {
    const std::optional<json::Element> e = json::present(o, key);
    if (!e || !e->is_string())
        return std::nullopt;
    const std::string_view value = e->get_string();
    return QString::fromUtf8(value.data(), qsizetype(value.size()));
}

QString textForm(json::Element e) {
    if (e.is_string()) {
        const std::string_view value = e.get_string();
        return QString::fromUtf8(value.data(), qsizetype(value.size()));
    }
    return QString::fromUtf8(JsonRead::toJson(e));
}

}  // namespace reply

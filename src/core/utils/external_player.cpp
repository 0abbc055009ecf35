/*
 * Converts an external player to and from JSON, and throws on a malformed entry rather than
 * returning a half-filled player. Required members must be text; optional ones may be absent or
 * null and then take a fallback.
 */
#include "core/utils/external_player.h"

#include "core/foundation/ordered_json.h"

namespace {

QString requiredText(const nlohmann::ordered_json& o, const char* key) {
    auto it = o.find(key);
    // Null is refused here like any other type, but an empty string passes.
    if (it == o.end() || !it->is_string()) {
        throw std::invalid_argument(std::string("external player without a text \"") + key + "\"");
    }
    return QString::fromStdString(it->get<std::string>());
}

QString optionalText(const nlohmann::ordered_json& o, const char* key, const QString& fallback) {
    auto it = o.find(key);
    if (it == o.end() || it->is_null()) {
        return fallback;
    }
    if (!it->is_string()) {
        throw std::invalid_argument(std::string("external player \"") + key + "\" is not text");
    }
    return QString::fromStdString(it->get<std::string>());
}

}  // namespace

ExternalPlayer ExternalPlayer::fromJson(const nlohmann::ordered_json& o) {
    if (!o.is_object()) {
        throw std::invalid_argument("external player entry is not an object");
    }
    ExternalPlayer p;
    p.id = requiredText(o, "id");
    p.name = requiredText(o, "name");
    p.executablePath = optionalText(o, "executablePath", QString());
    // The default replaces only an absent or null member; an empty text stays empty, and
    // buildArguments makes no arguments from it.
    p.arguments = optionalText(o, "arguments", defaultArguments());
    return p;
}

nlohmann::ordered_json ExternalPlayer::toJson() const {
    // This JSON type keeps insertion order, so the order of the assignments is the order of the
    // output.
    nlohmann::ordered_json o = nlohmann::ordered_json::object();
    o["id"] = id.toStdString();
    o["name"] = name.toStdString();
    o["executablePath"] = executablePath.toStdString();
    o["arguments"] = arguments.toStdString();
    return o;
}

ExternalPlayer ExternalPlayer::copyWith(const QString& newExecutablePath) const {
    ExternalPlayer p = *this;
    p.executablePath = newExecutablePath;
    return p;
}

#include "moc_external_player.cpp"

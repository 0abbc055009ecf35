/*
 * Converts the transfer document between JSON and SyncPayload, and lists which settings it may
 * carry. Reading goes through small helpers that look a member up, test its JSON type and throw
 * through refuse, so a payload is returned only once the whole document has passed. Writing emits
 * the same members in a fixed order. The setting values are passed through here without a type
 * check; the key table at the end supplies the types for checking them.
 */
#include "core/sync/sync_payload.h"

#include <QHash>
#include <exception>
#include <string_view>

#include "core/foundation/ordered_json.h"

namespace {

using Json = nlohmann::ordered_json;

// Being noreturn, it lets callers dereference a pointer right after the failed-test branch. With
// "serverConfigs[1]" and "must be an object" the message reads: SyncPayload: "serverConfigs[1]"
// must be an object.
[[noreturn]] void refuse(const std::string& where, const std::string& rule) {
    throw SyncPayloadError("SyncPayload: \"" + where + "\" " + rule);
}

// The pointer refers into the given object, so it is valid only while that object lives unchanged.
// Null means absent; a JSON null gives a non-null pointer, which lets callers treat the two cases
// separately.
const Json* member(const Json& object, std::string_view key) {
    const auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

// A member that must be there and be a text.
QString requiredText(const Json& object, std::string_view key, const std::string& where) {
    const Json* value = member(object, key);
    // An absent member and an explicit null fail with the same message. An empty string passes.
    if (!value || !value->is_string()) {
        refuse(where, "must be a string");
    }
    return QString::fromStdString(value->get<std::string>());
}

// A member that may be absent or null, else a text.
std::optional<QString> optionalText(const Json& object, std::string_view key,
                                    const std::string& where) {
    const Json* value = member(object, key);
    if (!value || value->is_null()) {
        return std::nullopt;
    }
    if (!value->is_string()) {
        refuse(where, "must be a string or null");
    }
    return QString::fromStdString(value->get<std::string>());
}

// The writing counterpart of optionalText: no value becomes an explicit null, so the key still
// appears in the output.
Json textOrNull(const std::optional<QString>& text) {
    return text ? Json(text->toStdString()) : Json(nullptr);
}

}  // namespace

AuthEntry AuthEntry::fromJson(const Json& object) {
    if (!object.is_object()) {
        refuse("authEntries", "values must be objects");
    }
    AuthEntry entry;
    entry.accessToken = requiredText(object, "accessToken", "accessToken");
    entry.userId = requiredText(object, "userId", "userId");
    entry.userName = optionalText(object, "userName", "userName");
    // Absent and null both leave the initial false in place. The number 1 or the text "true" is
    // refused, not converted.
    if (const Json* admin = member(object, "isAdmin"); admin && !admin->is_null()) {
        if (!admin->is_boolean()) {
            refuse("isAdmin", "must be a boolean or null");
        }
        entry.isAdmin = admin->get<bool>();
    }
    return entry;
}

Json AuthEntry::toJson() const {
    Json j = Json::object();
    j["accessToken"] = accessToken.toStdString();
    j["userId"] = userId.toStdString();
    j["userName"] = textOrNull(userName);
    j["isAdmin"] = isAdmin;
    return j;
}

// A default-constructed JSON value is null, so the settings are made an object explicitly.
// Parentheses matter here: with braces the library may take the object as a one-element array.
SyncPayload::SyncPayload() : settings(Json::object()) {}

SyncPayload SyncPayload::fromJson(const Json& object) {
    if (!object.is_object()) {
        throw SyncPayloadError("SyncPayload: the document is not a JSON object");
    }
    SyncPayload payload;
    // Without a version the member's initial 1 stands. A value written as 2.0 parses as
    // floating-point and is refused, although it is whole.
    if (const Json* version = member(object, "version"); version && !version->is_null()) {
        if (!version->is_number_integer()) {
            refuse("version", "must be an integer");
        }
        payload.version = version->get<int>();
    }
    payload.createdAt = requiredText(object, "createdAt", "createdAt");
    payload.sourceDeviceId = requiredText(object, "sourceDeviceId", "sourceDeviceId");
    payload.activeServerId = optionalText(object, "activeServerId", "activeServerId");

    // Unlike authEntries and settings, this member is mandatory: absent or null is refused, while
    // an empty array is accepted.
    const Json* servers = member(object, "serverConfigs");
    if (!servers || !servers->is_array()) {
        refuse("serverConfigs", "must be an array");
    }
    int index = 0;
    for (const Json& element : *servers) {
        // The position goes into the error text, counted from zero, so a bad second element is
        // reported as serverConfigs[1].
        const std::string where = "serverConfigs[" + std::to_string(index++) + "]";
        if (!element.is_object()) {
            refuse(where, "must be an object");
        }
        try {
            // The element is turned back into text because the server parser called here takes
            // text. Whatever standard exception it raises is rewrapped below, so callers have one
            // error type to catch and also learn the element's position.
            payload.serverConfigs.append(domain::ServerConfig::fromJsonText(element.dump()));
        } catch (const std::exception& error) {
            refuse(where, std::string("is not a saved server: ") + error.what());
        }
    }

    if (const Json* entries = member(object, "authEntries"); entries && !entries->is_null()) {
        if (!entries->is_object()) {
            refuse("authEntries", "must be an object or null");
        }
        // Iteration follows the document's order, which the list keeps. The ids are not compared
        // with those in serverConfigs.
        for (auto it = entries->begin(); it != entries->end(); ++it) {
            payload.authEntries.append(
                {QString::fromStdString(it.key()), AuthEntry::fromJson(it.value())});
        }
    }

    if (const Json* settings = member(object, "settings"); settings && !settings->is_null()) {
        if (!settings->is_object()) {
            refuse("settings", "must be an object or null");
        }
        // Values are copied as they stand. Their types are tested later by
        // SyncPayloadApplier::checkSettings, so a document that reads well here can still be
        // refused when it is applied.
        payload.settings = *settings;
    }
    return payload;
}

// ordered_json keeps insertion order, so the order of these assignments is the order of keys in
// the written document.
Json SyncPayload::toJson() const {
    Json j = Json::object();
    j["version"] = version;
    j["createdAt"] = createdAt.toStdString();
    j["sourceDeviceId"] = sourceDeviceId.toStdString();
    j["activeServerId"] = textOrNull(activeServerId);
    Json servers = Json::array();
    for (const domain::ServerConfig& config : serverConfigs) {
        servers.push_back(config.toJson());
    }
    j["serverConfigs"] = std::move(servers);
    Json entries = Json::object();
    for (const auto& [id, entry] : authEntries) {
        // Entries are assigned by id: if the list holds the same id twice, the later entry
        // replaces the earlier one's value and the object has one member for it.
        entries[id.toStdString()] = entry.toJson();
    }
    j["authEntries"] = std::move(entries);
    // The settings member is public and may have been set to something else; writing an empty
    // object in that case keeps the output acceptable to fromJson.
    j["settings"] = settings.is_object() ? settings : Json::object();
    return j;
}

// --- the carried settings ---------------------------------------------------------

const QList<SyncSettingKey>& syncSettingKeys() {
    using T = SyncSettingType;
    // This table decides what is carried: adding a row makes syncSettingType accept the key, and
    // changing a type makes documents holding the former type fail the check, save that a real
    // also accepts whole numbers. Records such as subtitle_appearance_settings are strings because
    // they travel as JSON text, not as nested objects. The list is built once, on the first call.
    static const QList<SyncSettingKey> keys{
        {"app_locale", T::string},
        {"layout_mode", T::string},
        {"server_local_url", T::string},
        {"server_remote_url", T::string},
        {"show_logo_as_title", T::boolean},
        {"show_poster", T::boolean},
        {"enable_backdrops", T::boolean},
        {"enable_home_hero", T::boolean},
        {"hero_carousel_algorithm", T::string},
        {"display_theme", T::string},
        {"display_accent_color", T::string},
        {"display_date_time_locale", T::string},
        {"hide_played_in_latest", T::boolean},
        {"playback_orientation_mode", T::string},
        {"playback_next_episode_prompt", T::boolean},
        {"playback_buffer_mode", T::integer},
        {"playback_audio_language", T::string},
        {"playback_play_default_audio_track", T::boolean},
        {"playback_remember_audio_tracks", T::boolean},
        {"playback_skip_forward_length", T::string},
        {"playback_skip_back_length", T::string},
        {"playback_volume_step", T::integer},
        {"playback_prompt_still_watching", T::boolean},
        {"playback_long_press_speed", T::real},
        {"playback_remember_playback_speed", T::boolean},
        {"playback_saved_playback_speed", T::real},
        {"playback_skip_intro_mode", T::string},
        {"playback_skip_credits_mode", T::string},
        {"subtitle_appearance_settings", T::string},
        {"subtitle_language", T::string},
        {"subtitle_mode", T::string},
        {"shortcut_bindings", T::string},
        {"danmaku_enabled", T::boolean},
        {"danmaku_ch_convert", T::integer},
        {"danmaku_font_size", T::real},
        {"danmaku_opacity", T::real},
        {"danmaku_speed", T::real},
        {"danmaku_area", T::real},
        {"danmaku_font_weight", T::integer},
        {"danmaku_duration", T::real},
        {"danmaku_line_height", T::real},
        {"danmaku_block_top", T::boolean},
        {"danmaku_block_bottom", T::boolean},
        {"danmaku_block_scroll", T::boolean},
        {"danmaku_block_color", T::boolean},
        {"danmaku_block_keywords", T::stringList},
        {"danmaku_block_sources", T::stringList},
        {"danmaku_massive_mode", T::boolean},
        {"danmaku_timeline_offset", T::real},
        {"danmaku_border_enabled", T::boolean},
        {"danmaku_border_size", T::real},
        {"danmaku_custom_api_url", T::string},
        {"danmaku_follow_video_speed", T::boolean},
        {"danmaku_preview_filter_keywords", T::stringList},
        {"danmaku_osd_line_chart_enable", T::boolean},
        {"danmaku_osd_line_chart_time", T::integer},
        {"danmaku_source", T::string},
        {"danmaku_priority_platform", T::string},
        {"danmaku_auto_refresh_enabled", T::boolean},
        {"danmaku_auto_refresh_interval", T::integer},
        {"danmaku_auto_open_panel_on_fail", T::boolean},
        {"danmaku_studio_sequential_match", T::boolean},
        {"danmaku_fallback_all_platforms", T::boolean},
        {"danmaku_manual_search_sources", T::stringList},
    };
    return keys;
}

std::optional<SyncSettingType> syncSettingType(const QString& key) {
    // The lookup table is built from the list on first use, so a key is added in one place only.
    // Matching is exact and case-sensitive.
    static const QHash<QString, SyncSettingType> types = [] {
        QHash<QString, SyncSettingType> table;
        for (const SyncSettingKey& entry : syncSettingKeys()) {
            table.insert(QString::fromLatin1(entry.key), entry.type);
        }
        return table;
    }();
    const auto it = types.constFind(key);
    if (it == types.cend()) {
        return std::nullopt;
    }
    return *it;
}

// These names go into the type errors shown to the user. A real is called "double" to match the
// name the applier gives to a floating-point value it found.
QString syncSettingTypeName(SyncSettingType type) {
    switch (type) {
        case SyncSettingType::string:
            return QStringLiteral("string");
        case SyncSettingType::boolean:
            return QStringLiteral("boolean");
        case SyncSettingType::integer:
            return QStringLiteral("integer");
        case SyncSettingType::real:
            return QStringLiteral("double");
        case SyncSettingType::stringList:
            return QStringLiteral("string list");
    }
    // Reached only by a value outside the enumerators, since the cases above cover them all.
    return QString();
}

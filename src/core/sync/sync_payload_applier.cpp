/*
 * Applies a SyncPayload to the account store and the settings. The settings are first checked
 * against the carried keys and the accounts flattened into key and text pairs, so a refusal comes
 * before any write. Then the order is fixed: accounts, settings, and the optional danmaku reload,
 * which needs the new values in place. An account failure stops the sequence, a reload failure
 * does not.
 */
#include "core/sync/sync_payload_applier.h"

#include <cmath>
#include <exception>
#include <limits>

#include "core/cache/auth_storage.h"
#include "core/foundation/ordered_json.h"
#include "core/logging/app_logger.h"
#include "core/settings/danmaku_settings.h"

namespace {

using Json = nlohmann::ordered_json;

// Server id "abc" with field "user_id" gives server_auth_abc_user_id.
QString authKey(const QString& serverId, const char* field) {
    return QStringLiteral("server_auth_") + serverId + QLatin1Char('_') + QLatin1String(field);
}

// The library's type_name says "number" for both kinds of number. Splitting them lets a message
// read "expected integer, found double".
QString jsonTypeName(const Json& value) {
    if (value.is_number_integer()) {
        return QStringLiteral("integer");
    }
    if (value.is_number_float()) {
        return QStringLiteral("double");
    }
    return QString::fromLatin1(value.type_name());
}

[[noreturn]] void wrongType(const QString& key, SyncSettingType type, const Json& value) {
    throw SyncPayloadError(QStringLiteral("Setting \"%1\": expected %2, found %3")
                               .arg(key, syncSettingTypeName(type), jsonTypeName(value))
                               .toStdString());
}

// A matching value returns from inside its case; a mismatch breaks out to the shared refusal at
// the end. Nothing is converted from text, so "5" is refused for an integer key.
SettingValue typedValue(const QString& key, SyncSettingType type, const Json& value) {
    switch (type) {
        case SyncSettingType::string:
            if (value.is_string()) {
                return QString::fromStdString(value.get<std::string>());
            }
            break;
        case SyncSettingType::boolean:
            if (value.is_boolean()) {
                return value.get<bool>();
            }
            break;
        case SyncSettingType::integer:
            if (value.is_number_integer()) {
                // The parser stores non-negative integers as unsigned. One above
                // 9223372036854775807 does not fit qint64 and would come out negative, so it is
                // refused.
                if (value.is_number_unsigned() &&
                    value.get<std::uint64_t>() >
                        std::uint64_t(std::numeric_limits<qint64>::max())) {
                    break;
                }
                return qint64(value.get<std::int64_t>());
            }
            break;
        case SyncSettingType::real:
            // A whole number is that real number: written as a real, it reads
            // back as one.
            if (value.is_number()) {
                return value.get<double>();
            }
            break;
        case SyncSettingType::stringList:
            if (value.is_array()) {
                QStringList list;
                for (const Json& element : value) {
                    if (!element.is_string()) {
                        // One element that is not a text refuses the whole list; the message
                        // reports the container, as "expected string list, found array".
                        wrongType(key, type, value);
                    }
                    list.append(QString::fromStdString(element.get<std::string>()));
                }
                return list;
            }
            break;
    }
    wrongType(key, type, value);
}

}  // namespace

CheckedSettings SyncPayloadApplier::checkSettings(const Json& settings) {
    CheckedSettings checked;
    // Anything but an object yields an empty result instead of an error.
    if (!settings.is_object()) {
        return checked;
    }
    for (auto it = settings.begin(); it != settings.end(); ++it) {
        const QString key = QString::fromStdString(it.key());
        const std::optional<SyncSettingType> type = syncSettingType(key);
        if (!type) {
            // An unknown key is set aside before its value is looked at, so it cannot cause a type
            // error.
            checked.skipped.append(key);
            continue;
        }
        checked.values.append({key, typedValue(key, *type, it.value())});
    }
    return checked;
}

QList<std::pair<QString, QString>> SyncPayloadApplier::accountKeys(const SyncPayload& payload) {
    QList<std::pair<QString, QString>> keys;
    // The list as the account store keeps it: a JSON array of each entry's
    // compact JSON text.
    Json list = Json::array();
    for (const domain::ServerConfig& config : payload.serverConfigs) {
        list.push_back(config.toJsonText().toStdString());
    }
    // With no servers in the document this key is still produced, holding the text [].
    keys.append({QStringLiteral("server_configs"), QString::fromStdString(list.dump())});
    for (const auto& [id, entry] : payload.authEntries) {
        keys.append({authKey(id, "access_token"), entry.accessToken});
        keys.append({authKey(id, "user_id"), entry.userId});
        if (entry.userName) {
            keys.append({authKey(id, "user_name"), *entry.userName});
        }
        keys.append({authKey(id, "is_admin"),
                     entry.isAdmin ? QStringLiteral("true") : QStringLiteral("false")});
    }
    if (payload.activeServerId && !payload.activeServerId->isEmpty()) {
        for (const domain::ServerConfig& config : payload.serverConfigs) {
            if (config.id == *payload.activeServerId) {
                keys.append({QStringLiteral("active_server_id"), config.id});
                // Stopping at the first match keeps the key from being added twice if two servers
                // share an id.
                break;
            }
        }
    }
    return keys;
}

// The payload is taken by value, so the coroutine owns it across suspension. The storage, config
// and danmaku objects are borrowed and must live until the task finishes.
QCoro::Task<> SyncPayloadApplier::apply(AuthStorage& storage, ZirvConfig& config,
                                        SyncPayload payload, DanmakuSettings* danmaku) {
    // Everything is checked before the first write.
    const CheckedSettings settings = checkSettings(payload.settings);
    QList<std::pair<QString, QString>> account = accountKeys(payload);
    // Warnings come after the check, so a refused document logs none of its skipped keys.
    for (const QString& key : settings.skipped) {
        AppLogger::storage().warning(QStringLiteral("同步忽略未知设置 ") + key);
    }

    try {
        co_await storage.setStrings(std::move(account));
    } catch (const std::exception& error) {
        AppLogger::storage().warning(QStringLiteral("同步写入账户数据失败"), error);
        // Rethrowing passes the original exception to the awaiting caller and leaves the settings
        // write below unreached.
        throw;
    }
    config.setValues(settings.values);

    if (danmaku) {
        try {
            // Both writes are finished by now, so a failure here must not make the whole apply
            // look failed.
            danmaku->init();
        } catch (const std::exception& error) {
            AppLogger::storage().warning(QStringLiteral("同步后刷新弹幕缓存失败（非致命）"), error);
        }
    }
}

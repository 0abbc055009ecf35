// The signed-in server's address as the saved server list holds it: the user
// notifier's one reading of JSON, kept apart so that its file compiles
// without the JSON tree's templates.
#include <stdexcept>
#include <string>

#include "core/cache/auth_storage.h"
#include "core/foundation/ordered_json.h"
#include "core/logging/app_logger.h"
#include "core/providers/server_config_service.h"
#include "core/providers/user_notifier.h"

std::optional<QString> UserNotifier::_getActiveServerUrl(const QString& serverId) const {
    try {
        const QStringList entries =
            _s.storage.getStringList(ServerConfigService::serversKey()).value_or(QStringList());
        for (const QString& text : entries) {
            const nlohmann::ordered_json entry = nlohmann::ordered_json::parse(text.toStdString());
            if (!entry.is_object()) {
                throw std::runtime_error("server entry is not a JSON object");
            }
            if (entry.value("id", std::string()) == serverId.toStdString()) {
                return QString::fromStdString(entry.at("url").get<std::string>());
            }
        }
    } catch (const std::exception& error) {
        AppLogger::storage().warning(QStringLiteral("服务器配置解析失败"), error);
    }
    return std::nullopt;
}

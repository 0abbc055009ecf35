#include "core/providers/server_config_service.h"

#include <exception>

#include "core/cache/auth_storage.h"
#include "core/foundation/ordered_json.h"
#include "core/logging/app_logger.h"
#include "core/utils/clock.h"
#include "core/utils/fire_and_forget.h"

namespace {

Logger& log() {
    return AppLogger::storage();
}

domain::ServerConfig decode(const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    return domain::ServerConfig::fromJsonText(
        std::string_view(utf8.constData(), size_t(utf8.size())));
}

bool isJson(const QString& text) {
    return nlohmann::ordered_json::accept(text.toStdString());
}

}  // namespace

ServerConfigService::ServerConfigService(AuthStorage& storage, Clock& clock)
    : _storage(storage), _clock(clock) {}

QString ServerConfigService::authKey(const QString& serverId, const QString& field) {
    return QStringLiteral("server_auth_") + serverId + QLatin1Char('_') + field;
}

QStringList ServerConfigService::signInKeys(const QString& serverId) {
    QStringList keys;
    for (const char* field : {"access_token", "user_id", "user_name", "last_login", "is_admin"}) {
        keys.append(authKey(serverId, QString::fromLatin1(field)));
    }
    return keys;
}

int ServerConfigService::indexOf(const QList<domain::ServerConfig>& servers, const QString& id) {
    for (int i = 0; i < servers.size(); ++i) {
        if (servers.at(i).id == id) {
            return i;
        }
    }
    return -1;
}

QList<domain::ServerConfig> ServerConfigService::getAllServers() const {
    QList<domain::ServerConfig> servers;
    const std::optional<QStringList> stored = _storage.getStringList(serversKey());
    if (!stored) {
        return servers;
    }
    for (const QString& text : *stored) {
        servers.append(decode(text));
    }
    return servers;
}

std::optional<domain::ServerConfig> ServerConfigService::getActiveServer() {
    const std::optional<QString> id = _storage.getString(activeServerKey());
    if (!id) {
        return std::nullopt;
    }
    try {
        for (const QString& text : _storage.getStringList(serversKey()).value_or(QStringList())) {
            if (!isJson(text)) {
                log().error(QStringLiteral("服务器配置JSON解析失败，不清除活跃服务器ID"));
                return std::nullopt;
            }
            domain::ServerConfig config = decode(text);
            if (config.id == *id) {
                return config;
            }
        }
    } catch (const std::exception& error) {
        log().error(QStringLiteral("获取活跃服务器异常，不清除活跃服务器ID"), error);
        return std::nullopt;
    }
    log().warning(QStringLiteral("活跃服务器(") + *id +
                  QStringLiteral(")不存在于列表中，清除记录"));
    fireAndForget(_storage.remove(activeServerKey()), log(),
                  QStringLiteral("清除活跃服务器记录失败"));
    return std::nullopt;
}

QCoro::Task<> ServerConfigService::_saveServers(QList<domain::ServerConfig> servers) {
    QStringList texts;
    texts.reserve(servers.size());
    for (const domain::ServerConfig& config : servers) {
        texts.append(config.toJsonText());
    }
    co_await _storage.setStringList(serversKey(), std::move(texts));
}

QCoro::Task<domain::ServerConfig> ServerConfigService::addServer(domain::ServerConfig config) {
    QList<domain::ServerConfig> servers = getAllServers();
    for (const domain::ServerConfig& saved : servers) {
        if (saved.url == config.url) {
            throw ServerConfigError(ServerConfigError::duplicateAddress());
        }
    }
    servers.append(config);
    co_await _saveServers(std::move(servers));
    co_return config;
}

QCoro::Task<domain::ServerConfig> ServerConfigService::updateServer(domain::ServerConfig config) {
    QList<domain::ServerConfig> servers = getAllServers();
    const int index = indexOf(servers, config.id);
    if (index < 0) {
        throw ServerConfigError(ServerConfigError::notFound());
    }
    servers[index] = config;
    co_await _saveServers(std::move(servers));
    co_return config;
}

QCoro::Task<> ServerConfigService::setActiveServer(QString id) {
    QList<domain::ServerConfig> servers = getAllServers();
    if (indexOf(servers, id) < 0) {
        throw ServerConfigError(ServerConfigError::notFound());
    }
    const ZirvDateTime now =
        ZirvDateTime::fromMicrosecondsSinceEpoch(_clock.microsecondsSinceEpoch());
    for (domain::ServerConfig& config : servers) {
        if (config.id == id) {
            config.isActive = true;
            config.lastUsedAt = now;
        } else {
            config.isActive = false;
        }
    }
    co_await _saveServers(std::move(servers));
    co_await _storage.setString(activeServerKey(), id);
}

QCoro::Task<> ServerConfigService::deleteServer(QString id) {
    QList<domain::ServerConfig> servers = getAllServers();
    if (indexOf(servers, id) < 0) {
        throw ServerConfigError(ServerConfigError::notFound());
    }
    servers.removeIf([&id](const domain::ServerConfig& config) { return config.id == id; });
    co_await _saveServers(std::move(servers));
    if (_storage.getString(activeServerKey()) == id) {
        co_await _storage.remove(activeServerKey());
    }
    // The administrator flag goes too: a later sign-in to a server saved under
    // the same id must not inherit it.
    for (const QString& key : signInKeys(id)) {
        co_await _storage.remove(key);
    }
}

QCoro::Task<> ServerConfigService::clearActiveServer() {
    co_await _storage.remove(activeServerKey());
}

domain::ServerAuthInfo ServerConfigService::getAuthInfo(const QString& serverId) const {
    const std::optional<QString> token =
        _storage.getString(authKey(serverId, QStringLiteral("access_token")));
    const std::optional<QString> userId =
        _storage.getString(authKey(serverId, QStringLiteral("user_id")));
    if (!token || !userId) {
        return domain::ServerAuthInfo::loggedOut(serverId);
    }
    domain::ServerAuthInfo info;
    info.serverId = serverId;
    info.accessToken = token;
    info.userId = userId;
    info.userName = _storage.getString(authKey(serverId, QStringLiteral("user_name")));
    if (const auto lastLogin =
            _storage.getString(authKey(serverId, QStringLiteral("last_login")))) {
        info.lastLoginAt = ZirvDateTime::parseIso(*lastLogin);
        if (!info.lastLoginAt) {
            log().warning(QStringLiteral("服务器认证信息日期解析失败"),
                          QStringLiteral("FormatException: Invalid date format ") + *lastLogin);
        }
    }
    info.isLoggedIn = true;
    return info;
}

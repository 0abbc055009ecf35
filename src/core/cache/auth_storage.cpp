#include "core/cache/auth_storage.h"

#include "core/cache/blocking_wait.h"

#include <QDir>
#include <QFile>

#include <exception>

#include "core/cache/app_database.h"
#include "core/foundation/json_scan.h"
#include "core/foundation/ordered_json.h"
#include "core/logging/app_logger.h"
#include "core/utils/zirv_config.h"
#include "core/utils/zirv_paths.h"
#include "platform/data_protector.h"

namespace {

// Keys that older installations kept in the settings file.
bool isLegacyAccountKey(const std::string& key) {
    return key.starts_with("active_server_id") || key.starts_with("server_configs") ||
           key.starts_with("server_auth_");
}

// A settings value as the text the account storage keeps: texts unchanged,
// everything else (arrays, booleans, numbers, null) as its JSON text.
QString legacyValueText(const nlohmann::ordered_json& value) {
    if (value.is_string()) {
        return QString::fromStdString(value.get<std::string>());
    }
    return QString::fromStdString(value.dump());
}

}  // namespace

AuthStorage::AuthStorage(AppDatabase& database, std::shared_ptr<DataProtector> protector)
    : _database(database), _protector(std::move(protector)) {}

AuthStorage::~AuthStorage() = default;

QCoro::Task<std::shared_ptr<AuthStorage>> AuthStorage::init(AppDatabase& database,
                                                            ZirvConfig& config) {
    const QString dataFolder =
        ZirvPaths::isInitialized() ? ZirvPaths::instance().base() : QString();
    auto protector = std::make_shared<DataProtector>(DataProtector::defaultKeyFilePath(dataFolder));
    auto opening = init(database, config, std::move(protector));
    co_return co_await std::move(opening);
}

QCoro::Task<std::shared_ptr<AuthStorage>> AuthStorage::init(
    AppDatabase& database, ZirvConfig& config, std::shared_ptr<DataProtector> protector) {
    std::shared_ptr<AuthStorage> storage(new AuthStorage(database, std::move(protector)));
    // Rows that are replaced or deleted are zeroed rather than left in free
    // space, so the plain copy of a secret sealed on load does not linger in
    // the file. The connection is the database's only one, so this holds for
    // every later write of this process.
    co_await database.customStatement(QStringLiteral("PRAGMA secure_delete=ON"));
    co_await storage->_load();
    if (storage->_values.isEmpty()) {
        co_await storage->_moveFromSettingsFile(config);
        co_await storage->_load();
    }
    co_return storage;
}

std::shared_ptr<AuthStorage> AuthStorage::initAtStartup(AppDatabase& database, ZirvConfig& config) {
    try {
        return cache::blockingWait(init(database, config));
    } catch (const std::exception& e) {
        AppLogger::general().error(QStringLiteral("AuthStorage init failed"), e);
        throw;
    }
}

bool AuthStorage::isSecretKey(const QString& key) {
    return key.endsWith(u"_access_token") || key == u"webdav_password";
}

QString AuthStorage::_stored(const QString& key, const QString& value) const {
    return isSecretKey(key) ? _protector->protect(value) : value;
}

std::optional<QString> AuthStorage::getString(const QString& key) const {
    const auto it = _values.constFind(key);
    if (it == _values.cend()) {
        return std::nullopt;
    }
    return *it;
}

QCoro::Task<void> AuthStorage::setString(QString key, QString value) {
    _values.insert(key, value);
    // Sealed before anything reaches the database; a failure to seal reaches the
    // caller and nothing is written.
    const QString stored = _stored(key, value);
    co_await _database.setAuthData(key, stored);
}

QCoro::Task<void> AuthStorage::setStrings(QList<std::pair<QString, QString>> values) {
    // Sealed first: a value that cannot be sealed stops the whole batch before
    // anything changes.
    QList<cache::AuthDataData> rows;
    rows.reserve(values.size());
    for (const auto& [key, value] : values) {
        rows.append(cache::AuthDataData{key, _stored(key, value)});
    }
    QList<std::optional<QString>> before;
    before.reserve(values.size());
    for (const auto& [key, value] : values) {
        before.append(getString(key));
        _values.insert(key, value);
    }
    try {
        co_await _database.setAuthDataRows(std::move(rows));
    } catch (...) {
        // Backwards, so a key given twice gets its first old value; a key that
        // changed again meanwhile keeps that newer change.
        for (qsizetype i = values.size() - 1; i >= 0; --i) {
            const auto& [key, value] = values.at(i);
            if (getString(key) != value) {
                continue;
            }
            if (before.at(i)) {
                _values.insert(key, *before.at(i));
            } else {
                _values.remove(key);
            }
        }
        throw;
    }
}

QCoro::Task<void> AuthStorage::remove(QString key) {
    _values.remove(key);
    co_await _database.removeAuthData(key);
}

std::optional<bool> AuthStorage::getBool(const QString& key) const {
    const auto value = getString(key);
    if (value == u"true") {
        return true;
    }
    if (value == u"false") {
        return false;
    }
    return std::nullopt;
}

QCoro::Task<void> AuthStorage::setBool(QString key, bool value) {
    co_await setString(std::move(key), value ? QStringLiteral("true") : QStringLiteral("false"));
}

std::optional<QStringList> AuthStorage::getStringList(const QString& key) const {
    const auto value = getString(key);
    if (!value) {
        return std::nullopt;
    }
    const std::string text = value->toStdString();
    if (jsonscan::deeperThan(text)) {
        return std::nullopt;
    }
    const auto parsed = nlohmann::ordered_json::parse(text, nullptr, false);
    if (parsed.is_discarded() || !parsed.is_array()) {
        return std::nullopt;
    }
    QStringList out;
    out.reserve(qsizetype(parsed.size()));
    for (const auto& element : parsed) {
        out.append(element.is_string() ? QString::fromStdString(element.get<std::string>())
                                       : QString::fromStdString(element.dump()));
    }
    return out;
}

QCoro::Task<void> AuthStorage::setStringList(QString key, QStringList value) {
    nlohmann::ordered_json array = nlohmann::ordered_json::array();
    for (const QString& element : value) {
        array.push_back(element.toStdString());
    }
    co_await setString(std::move(key), QString::fromStdString(array.dump()));
}

QCoro::Task<void> AuthStorage::_load() {
    Logger& log = AppLogger::storage();
    _values.clear();
    const QList<cache::AuthDataData> rows = co_await _database.getAllAuthData();
    QList<cache::AuthDataData> unsealed;
    for (const cache::AuthDataData& row : rows) {
        if (!isSecretKey(row.key)) {
            _values.insert(row.key, row.value);
            continue;
        }
        if (!DataProtector::isProtected(row.value)) {
            _values.insert(row.key, row.value);
            unsealed.append(row);
            continue;
        }
        std::optional<QString> plain;
        try {
            plain = _protector->unprotect(row.value);
        } catch (const std::exception& e) {
            log.error(QStringLiteral("AuthStorage: 数据保护密钥不可用 ") + row.key, e);
        }
        if (plain) {
            _values.insert(row.key, *plain);
        } else {
            // Never the value itself: only which key could not be opened.
            log.warning(QStringLiteral("AuthStorage: 无法解密已保护的值，按不存在处理: ") +
                        row.key);
        }
    }
    for (const cache::AuthDataData& row : unsealed) {
        try {
            co_await _database.setAuthData(row.key, _protector->protect(row.value));
        } catch (const std::exception& e) {
            log.error(QStringLiteral("AuthStorage: 保护明文凭据失败 ") + row.key, e);
        }
    }
    if (!unsealed.isEmpty()) {
        // Old frames of the write-ahead log still hold the plain rows; move
        // everything into the main file and empty the log.
        try {
            co_await _database.customStatement(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
        } catch (const std::exception& e) {
            log.warning(QStringLiteral("AuthStorage: WAL checkpoint failed"), e);
        }
    }
    log.info(QStringLiteral("AuthStorage: 已加载 ") + QString::number(_values.size()) +
             QStringLiteral(" 条认证数据"));
}

QCoro::Task<void> AuthStorage::_moveFromSettingsFile(ZirvConfig& config) {
    Logger& log = AppLogger::storage();
    // The file as it is on disk: the keys are read with their stored JSON forms.
    const QString path = config.filePath();
    QFile file(path);
    if (!file.exists()) {
        co_return;
    }
    try {
        if (!file.open(QIODevice::ReadOnly)) {
            throw std::runtime_error("cannot open " + path.toStdString() + ": " +
                                     file.errorString().toStdString());
        }
        const QByteArray text = file.readAll();
        file.close();
        if (text.isEmpty()) {
            co_return;
        }
        const std::string utf8 = text.toStdString();
        jsonscan::checkDepth(utf8);
        const auto settings = nlohmann::ordered_json::parse(utf8);
        if (!settings.is_object()) {
            throw std::runtime_error("settings.json is not a JSON object");
        }
        QStringList moved;
        for (const auto& [key, value] : settings.items()) {
            if (!isLegacyAccountKey(key)) {
                continue;
            }
            const QString name = QString::fromStdString(key);
            co_await _database.setAuthData(name, _stored(name, legacyValueText(value)));
            moved.append(name);
        }
        if (moved.isEmpty()) {
            co_return;
        }
        log.info(QStringLiteral("已从 settings.json 迁移认证数据到数据库"));
        for (const QString& key : moved) {
            config.remove(key);
        }
    } catch (const std::exception& e) {
        log.error(QStringLiteral("认证数据迁移失败（非致命）"), e);
    }
}

#include "core/utils/zirv_config.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <filesystem>
#include <limits>
#include <memory>
#include <stdexcept>
#include <system_error>

#include "core/foundation/ordered_json.h"
#include "core/foundation/state_error.h"
#include "core/logging/app_logger.h"
#include "core/utils/zirv_paths.h"

using Json = nlohmann::ordered_json;

struct ZirvConfig::Impl {
    Json settings = Json::object();
    QString file;

    void load();
    bool restoreFromBackup();
    void save() const;
    // True when the stored value differs afterwards (another type counts).
    bool setValue(const QString& key, Json value, const QString& shown);
    const Json* find(const QString& key) const;
};

namespace {

std::string key8(const QString& key) {
    return key.toStdString();
}

QByteArray readFile(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error(QStringLiteral("%1: %2").arg(path, f.errorString()).toStdString());
    QByteArray data = f.readAll();
    if (f.error() != QFile::NoError)
        throw std::runtime_error(QStringLiteral("%1: %2").arg(path, f.errorString()).toStdString());
    return data;
}

void writeFile(const QString& path, const QByteArray& data) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw std::runtime_error(QStringLiteral("%1: %2").arg(path, f.errorString()).toStdString());
    if (f.write(data) != data.size() || !f.flush())
        throw std::runtime_error(QStringLiteral("%1: %2").arg(path, f.errorString()).toStdString());
    f.close();
}

// The settings file's form: two spaces per level, UTF-8, no trailing line break.
QByteArray encode(const Json& object) {
    const std::string text = object.dump(2, ' ', false, Json::error_handler_t::replace);
    return QByteArray(text.data(), qsizetype(text.size()));
}

// Throws nlohmann's parse error for text that is not JSON or not UTF-8, and a
// plain error for JSON that is not an object.
Json decodeObject(const QByteArray& data) {
    Json parsed = Json::parse(data.constData(), data.constData() + data.size());
    if (!parsed.is_object())
        throw std::runtime_error(std::string("settings.json is not a JSON object but ") +
                                 parsed.type_name());
    return parsed;
}

}  // namespace

ZirvConfig::ZirvConfig(QString file, QObject* parent)
    : QObject(parent), _d(std::make_unique<Impl>()) {
    _d->file = std::move(file);
    _d->load();
}

ZirvConfig::~ZirvConfig() = default;

std::unique_ptr<ZirvConfig> ZirvConfig::openInDataFolder() {
    return std::make_unique<ZirvConfig>(ZirvPaths::instance().configFile());
}

QString ZirvConfig::filePath() const {
    return _d->file;
}

// ---- loading -----------------------------------------------------------------

void ZirvConfig::Impl::load() {
    Logger& log = AppLogger::storage();
    if (!QFileInfo::exists(file))
        return;  // nothing is written until the first change
    QByteArray data;
    try {
        data = readFile(file);
    } catch (const std::exception& e) {
        log.error(QStringLiteral("settings.json 读取失败"), e);
        return;
    }
    if (data.isEmpty())
        return;  // empty text: empty settings, no message, no restore
    try {
        settings = decodeObject(data);
        return;
    } catch (const std::exception& e) {
        log.error(QStringLiteral("settings.json 解析失败，尝试备份恢复"), e);
    }
    if (!restoreFromBackup()) {
        log.warning(QStringLiteral("settings.json 备份恢复失败，使用空配置"));
        return;
    }
    try {
        const QByteArray restored = readFile(file);
        if (!restored.isEmpty())
            settings = decodeObject(restored);
    } catch (const std::exception& e) {
        settings = Json::object();
        log.error(QStringLiteral("备份恢复后重新加载失败"), e);
    }
}

bool ZirvConfig::Impl::restoreFromBackup() {
    const QString backup = file + QStringLiteral(".bak");
    try {
        if (!QFileInfo::exists(backup))
            return false;
        const QByteArray data = readFile(backup);
        if (data.isEmpty())
            return false;
        // A backup that does not decode is an exception (logged below); one that decodes
        // to anything but an object is simply not restored.
        const Json object = Json::parse(data.constData(), data.constData() + data.size());
        if (!object.is_object())
            return false;
        writeFile(file, encode(object));
        AppLogger::storage().info(QStringLiteral("settings.json 已从 .bak 恢复"));
        return true;
    } catch (const std::exception& e) {
        AppLogger::storage().error(QStringLiteral("settings.json 备份恢复异常"), e);
        return false;
    }
}

// ---- saving ------------------------------------------------------------------

void ZirvConfig::Impl::save() const {
    try {
        const QString folder = QFileInfo(file).absolutePath();
        if (!QDir().mkpath(folder))
            throw std::runtime_error("cannot create the folder " + folder.toStdString());
        const QByteArray text = encode(settings);
        const QString tmp = file + QStringLiteral(".tmp");
        writeFile(tmp, text);
        // rename(2) replaces the old file in one step (QFile::rename would refuse).
        std::error_code ec;
        std::filesystem::rename(tmp.toStdString(), file.toStdString(), ec);
        if (ec)
            throw std::runtime_error("rename " + tmp.toStdString() + ": " + ec.message());
        // The backup is a copy of the last complete save, written after the rename.
        writeFile(file + QStringLiteral(".bak"), text);
    } catch (const std::exception& e) {
        // The change stays in memory; the next successful save writes it.
        AppLogger::storage().error(QStringLiteral("设置写入失败"), e);
    }
}

bool ZirvConfig::Impl::setValue(const QString& key, Json value, const QString& shown) {
    AppLogger::storage().info(QStringLiteral("设置: ") + key + QLatin1Char('=') + shown);
    const Json* before = find(key);
    // nlohmann counts 1 and 1.0 as equal; for the settings they are two values.
    const bool differs = !before || before->type() != value.type() || *before != value;
    // An existing key keeps its place; a new one is appended.
    settings[key8(key)] = std::move(value);
    save();
    return differs;
}

const Json* ZirvConfig::Impl::find(const QString& key) const {
    const auto it = settings.find(key8(key));
    return it == settings.end() ? nullptr : &*it;
}

// ---- typed reads: never converted ----------------------------------------------

std::optional<QString> ZirvConfig::getString(const QString& key) const {
    const Json* v = _d->find(key);
    if (!v || !v->is_string())
        return std::nullopt;
    return QString::fromStdString(v->get_ref<const std::string&>());
}

std::optional<qint64> ZirvConfig::getInt(const QString& key) const {
    const Json* v = _d->find(key);
    if (!v)
        return std::nullopt;
    if (v->is_number_unsigned()) {
        const auto u = v->get<std::uint64_t>();
        if (u > std::uint64_t(std::numeric_limits<qint64>::max()))
            return std::nullopt;
        return qint64(u);
    }
    if (v->is_number_integer())
        return v->get<std::int64_t>();
    return std::nullopt;  // 1.0 is a floating-point number, not an integer
}

std::optional<double> ZirvConfig::getDouble(const QString& key) const {
    const Json* v = _d->find(key);
    if (!v || !v->is_number_float())
        return std::nullopt;  // an integer is not widened
    return v->get<double>();
}

std::optional<bool> ZirvConfig::getBool(const QString& key) const {
    const Json* v = _d->find(key);
    if (!v || !v->is_boolean())
        return std::nullopt;
    return v->get<bool>();
}

std::optional<QStringList> ZirvConfig::getStringList(const QString& key) const {
    const Json* v = _d->find(key);
    if (!v || !v->is_array())
        return std::nullopt;
    QStringList out;
    out.reserve(qsizetype(v->size()));
    for (const Json& element : *v) {
        if (!element.is_string())
            return std::nullopt;  // not a list of texts
        out.append(QString::fromStdString(element.get_ref<const std::string&>()));
    }
    return out;
}

bool ZirvConfig::containsKey(const QString& key) const {
    return _d->find(key) != nullptr;
}

QStringList ZirvConfig::keys() const {
    QStringList out;
    out.reserve(qsizetype(_d->settings.size()));
    for (auto it = _d->settings.begin(); it != _d->settings.end(); ++it)
        out.append(QString::fromStdString(it.key()));
    return out;
}

// ---- changes: logged, stored, saved ------------------------------------------------

void ZirvConfig::setString(const QString& key, const QString& value) {
    if (_d->setValue(key, value.toStdString(), value))
        Q_EMIT changed(key);
}

void ZirvConfig::setInt(const QString& key, qint64 value) {
    if (_d->setValue(key, Json(std::int64_t(value)), QString::number(value)))
        Q_EMIT changed(key);
}

void ZirvConfig::setDouble(const QString& key, double value) {
    Json v(value);
    if (_d->setValue(key, v, QString::fromStdString(v.dump())))
        Q_EMIT changed(key);
}

void ZirvConfig::setBool(const QString& key, bool value) {
    if (_d->setValue(key, Json(value), value ? QStringLiteral("true") : QStringLiteral("false")))
        Q_EMIT changed(key);
}

void ZirvConfig::setStringList(const QString& key, const QStringList& value) {
    Json list = Json::array();
    for (const QString& s : value)
        list.push_back(s.toStdString());
    // The elements themselves are not logged.
    if (_d->setValue(key, std::move(list), QString::number(value.size()) + QStringLiteral(" 项")))
        Q_EMIT changed(key);
}

void ZirvConfig::remove(const QString& key) {
    AppLogger::storage().info(QStringLiteral("设置: 删除 ") + key);
    const bool present = _d->settings.erase(key8(key)) > 0;
    _d->save();  // rewritten even when the key was absent
    if (present)
        Q_EMIT changed(key);
}

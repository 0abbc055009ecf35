#include "core/utils/zirv_config.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cctype>
#include <filesystem>
#include <limits>
#include <memory>
#include <stdexcept>
#include <system_error>

#include "core/foundation/json_scan.h"
#include "core/foundation/ordered_json.h"
#include "core/foundation/state_error.h"
#include "core/logging/app_logger.h"
#include "core/utils/zirv_paths.h"
#include "platform/data_folder.h"

using Json = nlohmann::ordered_json;

struct ZirvConfig::Impl {
    Json settings = Json::object();
    QString file;

    void load();
    bool restoreFromBackup();
    void save() const;
    // True when the stored value differs afterwards (another type counts).
    bool setValue(const QString& key, Json value, const QString& shown);
    // The same without the rewrite of the file.
    bool putValue(const QString& key, Json value, const QString& shown);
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
    // A file written over keeps its mode: one an older build left readable to others
    // is closed now.
    platform::makePrivate(path);
}

// Containers nested deeper than this many levels are written without line
// breaks. The settings are flat (the object and arrays of texts) and are written
// in the two-space form, but a member nested deeply by a hand edit would
// otherwise take a line and an indent per level, and with them a file that
// grows with the square of its nesting.
constexpr int kIndentedLevels = 16;

std::string compact(const Json& value) {
    return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

// nlohmann's two-space form (dump(2)) down to kIndentedLevels, compact below.
void writeIndented(std::string& out, const Json& value, int level) {
    if (!value.is_structured() || value.empty() || level >= kIndentedLevels) {
        out += compact(value);
        return;
    }
    const bool object = value.is_object();
    const std::string indent(size_t(2 * (level + 1)), ' ');
    out += object ? "{\n" : "[\n";
    for (auto it = value.begin(); it != value.end(); ++it) {
        if (it != value.begin())
            out += ",\n";
        out += indent;
        if (object) {
            out += compact(Json(it.key()));
            out += ": ";
        }
        writeIndented(out, *it, level + 1);
    }
    out += '\n';
    out.append(size_t(2 * level), ' ');
    out += object ? '}' : ']';
}

// The settings file's form: two spaces per level, UTF-8, no trailing line break.
QByteArray encode(const Json& object) {
    std::string text;
    writeIndented(text, object, 0);
    return QByteArray(text.data(), qsizetype(text.size()));
}

// A settings text read as far as it can be: its members, and the name (or the
// place) of each member left out.
struct Decoded {
    Json object = Json::object();
    QStringList lost;
};

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front())))
        s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back())))
        s.remove_suffix(1);
    return s;
}

// How a member that could not be read is named in the log: its name when that
// reads, else its place in the file.
QString memberName(std::string_view member, int place) {
    if (!member.empty() && member.front() == '"') {
        size_t end = 1;
        while (end < member.size() && member[end] != '"')
            end += member[end] == '\\' ? 2 : 1;
        const std::string_view name = member.substr(0, end + 1);
        const Json parsed = Json::parse(name.begin(), name.end(), nullptr, false);
        if (parsed.is_string())
            return QString::fromStdString(parsed.get_ref<const std::string&>());
    }
    return u'#' + QString::number(place + 1);
}

// The members of an object whose text the parser refused as a whole, each read
// on its own, so that a value the parser cannot hold (1e400, a text with a byte
// that is not UTF-8) costs that value and not every setting. Nothing when the
// object's own frame is broken: cut short, or followed by more text.
std::optional<Decoded> decodeMembers(std::string_view text) {
    const auto children = jsonscan::splitChildren(text, '{');
    if (!children || !children->closed || !trimmed(children->rest).empty())
        return std::nullopt;
    Decoded out;
    int place = 0;
    for (const std::string_view member : children->items) {
        std::string one;
        one.reserve(member.size() + 2);
        one += '{';
        one += member;
        one += '}';
        const Json parsed = Json::parse(one, nullptr, false);
        if (parsed.is_object() && parsed.size() == 1) {
            // As in a parse of the whole: a repeated name keeps its first place and its last value.
            out.object[parsed.begin().key()] = parsed.begin().value();
        } else {
            out.lost << memberName(member, place);
        }
        ++place;
    }
    // Nothing read at all: the file is as good as unreadable.
    if (out.object.empty() && !out.lost.isEmpty())
        return std::nullopt;
    return out;
}

// Nothing for JSON that is not an object. Throws nlohmann's parse error for
// text that is not JSON, and jsonscan::TooDeepError for text nested deeper than
// any reader accepts (checked before the parser builds any of it).
std::optional<Decoded> decodeSettings(const QByteArray& data) {
    const std::string_view text(data.constData(), size_t(data.size()));
    jsonscan::checkDepth(text);
    try {
        Json parsed = Json::parse(data.constData(), data.constData() + data.size());
        if (!parsed.is_object())
            return std::nullopt;
        return Decoded{std::move(parsed), {}};
    } catch (const Json::exception&) {
        if (auto members = decodeMembers(text))
            return members;
        throw;
    }
}

// Throws for text that is not a JSON object (see decodeSettings).
Decoded decodeObject(const QByteArray& data) {
    std::optional<Decoded> decoded = decodeSettings(data);
    if (!decoded) {
        const Json parsed = Json::parse(data.constData(), data.constData() + data.size());
        throw std::runtime_error(std::string("settings.json is not a JSON object but ") +
                                 parsed.type_name());
    }
    return std::move(*decoded);
}

void logLost(const QString& file, const QStringList& lost) {
    for (const QString& name : lost)
        AppLogger::storage().warning(file + u" 中的设置无法读取，已忽略: " + name);
}

// The unreadable settings file moved aside under a name of its own, so that the
// next save does not overwrite what may still be recovered by hand.
void keepAside(const QString& file) {
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString aside = file + QStringLiteral(".damaged-") + stamp;
    for (int n = 2; QFileInfo::exists(aside); ++n)
        aside = file + QStringLiteral(".damaged-") + stamp + u'-' + QString::number(n);
    if (QFile::rename(file, aside)) {
        AppLogger::storage().warning(u"settings.json 无法读取，已另存为 " +
                                     QFileInfo(aside).fileName());
    } else {
        AppLogger::storage().warning(u"settings.json 无法读取，也无法另存: " + aside);
    }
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
        Decoded decoded = decodeObject(data);
        settings = std::move(decoded.object);
        logLost(QStringLiteral("settings.json"), decoded.lost);
        return;
    } catch (const std::exception& e) {
        log.error(QStringLiteral("settings.json 解析失败，尝试备份恢复"), e);
    }
    if (!restoreFromBackup()) {
        log.warning(QStringLiteral("settings.json 备份恢复失败，使用空配置"));
        keepAside(file);
        return;
    }
    try {
        const QByteArray restored = readFile(file);
        if (!restored.isEmpty())
            settings = decodeObject(restored).object;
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
        const std::optional<Decoded> decoded = decodeSettings(data);
        if (!decoded)
            return false;
        logLost(QStringLiteral("settings.json.bak"), decoded->lost);
        writeFile(file, encode(decoded->object));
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

bool ZirvConfig::Impl::putValue(const QString& key, Json value, const QString& shown) {
    AppLogger::storage().info(QStringLiteral("设置: ") + key + QLatin1Char('=') + shown);
    const Json* before = find(key);
    // nlohmann counts 1 and 1.0 as equal; for the settings they are two values.
    const bool differs = !before || before->type() != value.type() || *before != value;
    // An existing key keeps its place; a new one is appended.
    settings[key8(key)] = std::move(value);
    return differs;
}

bool ZirvConfig::Impl::setValue(const QString& key, Json value, const QString& shown) {
    const bool differs = putValue(key, std::move(value), shown);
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

namespace {

// A typed value as the file holds it, and as its setter logs it.
std::pair<Json, QString> encodeSetting(const SettingValue& value) {
    if (const auto* text = std::get_if<QString>(&value))
        return {Json(text->toStdString()), *text};
    if (const auto* flag = std::get_if<bool>(&value))
        return {Json(*flag), *flag ? QStringLiteral("true") : QStringLiteral("false")};
    if (const auto* number = std::get_if<qint64>(&value))
        return {Json(std::int64_t(*number)), QString::number(*number)};
    if (const auto* real = std::get_if<double>(&value)) {
        Json v(*real);
        return {v, QString::fromStdString(v.dump())};
    }
    const QStringList& list = std::get<QStringList>(value);
    Json array = Json::array();
    for (const QString& s : list)
        array.push_back(s.toStdString());
    return {std::move(array), QString::number(list.size()) + QStringLiteral(" 项")};
}

}  // namespace

void ZirvConfig::setValues(const QList<std::pair<QString, SettingValue>>& values) {
    QStringList changedKeys;
    for (const auto& [key, value] : values) {
        auto [json, shown] = encodeSetting(value);
        if (_d->putValue(key, std::move(json), shown) && !changedKeys.contains(key))
            changedKeys.append(key);
    }
    if (values.isEmpty())
        return;
    _d->save();
    for (const QString& key : std::as_const(changedKeys))
        Q_EMIT changed(key);
}

void ZirvConfig::remove(const QString& key) {
    AppLogger::storage().info(QStringLiteral("设置: 删除 ") + key);
    const bool present = _d->settings.erase(key8(key)) > 0;
    _d->save();  // rewritten even when the key was absent
    if (present)
        Q_EMIT changed(key);
}

#include "moc_zirv_config.cpp"

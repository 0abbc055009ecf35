#include "core/utils/zirv_config.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QLockFile>
#include <QSaveFile>
#include <QThread>
#include <QTimer>
#include <cctype>
#include <limits>
#include <memory>
#include <stdexcept>
#include <vector>

#include "core/foundation/json_scan.h"
#include "core/foundation/ordered_json.h"
#include "core/foundation/state_error.h"
#include "core/logging/app_logger.h"
#include "core/utils/zirv_paths.h"
#include "platform/data_folder.h"

using Json = nlohmann::ordered_json;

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

// Replaces `path` in one step: the text goes to a temporary file of this
// process's own beside it, is flushed to the disk, and is then renamed over
// `path`. On any failure `path` keeps its old content and the temporary file
// is removed.
void writeAtomically(const QString& path, const QByteArray& data) {
    QSaveFile f(path);
    // Unbuffered: a buffered QSaveFile takes a short write at its flush (a
    // full disk, a file size limit) for a whole one and renames the torn file
    // into place.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        throw std::runtime_error(QStringLiteral("%1: %2").arg(path, f.errorString()).toStdString());
    // A file written over keeps the mode of the new one: one an older build
    // left readable to others is closed now.
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    if (f.write(data) != data.size()) {
        const QString error = f.errorString();
        f.cancelWriting();
        throw std::runtime_error(QStringLiteral("%1: %2").arg(path, error).toStdString());
    }
    if (!f.commit())
        throw std::runtime_error(QStringLiteral("%1: %2").arg(path, f.errorString()).toStdString());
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

// The settings file as read, without a word logged: the caller decides what
// its state means where it stands.
struct FileRead {
    enum State { Missing, Read, Empty, Broken, Unreadable };
    State state = Missing;
    Json object = Json::object();
    QStringList lost;
    QByteArray text;
    std::string error;
};

FileRead readSettings(const QString& path) {
    FileRead r;
    if (!QFileInfo::exists(path))
        return r;
    try {
        r.text = readFile(path);
    } catch (const std::exception& e) {
        r.state = FileRead::Unreadable;
        r.error = e.what();
        return r;
    }
    if (r.text.isEmpty()) {
        r.state = FileRead::Empty;
        return r;
    }
    try {
        Decoded decoded = decodeObject(r.text);
        r.object = std::move(decoded.object);
        r.lost = std::move(decoded.lost);
        r.state = FileRead::Read;
    } catch (const std::exception& e) {
        r.state = FileRead::Broken;
        r.error = e.what();
    }
    return r;
}

// The ".bak" copy's settings; nothing when it is missing, empty or not an
// object. Throws for text that does not decode.
std::optional<Decoded> readBackup(const QString& backup) {
    if (!QFileInfo::exists(backup))
        return std::nullopt;
    const QByteArray data = readFile(backup);
    if (data.isEmpty())
        return std::nullopt;
    return decodeSettings(data);
}

// The same read without the exception.
std::optional<Json> backupOrNothing(const QString& backup) {
    try {
        if (std::optional<Decoded> decoded = readBackup(backup))
            return std::move(decoded->object);
    } catch (const std::exception&) {
    }
    return std::nullopt;
}

// Whether two stored values are the same setting. nlohmann counts 1 and 1.0
// as equal, and 1 read from a file (unsigned) and 1 set here (signed) as
// unequal types; for the settings it is the other way round.
bool sameValue(const Json& a, const Json& b) {
    const bool aInt = a.is_number_integer();  // signed or unsigned
    const bool bInt = b.is_number_integer();
    if (aInt || bInt) {
        if (!aInt || !bInt)
            return false;
        if (a.is_number_unsigned() && b.is_number_unsigned())
            return a.get<std::uint64_t>() == b.get<std::uint64_t>();
        if (a.is_number_unsigned() != b.is_number_unsigned()) {
            const Json& u = a.is_number_unsigned() ? a : b;
            const Json& s = a.is_number_unsigned() ? b : a;
            const auto value = s.get<std::int64_t>();
            return value >= 0 && std::uint64_t(value) == u.get<std::uint64_t>();
        }
        return a.get<std::int64_t>() == b.get<std::int64_t>();
    }
    if (a.type() != b.type())
        return false;
    if (a.is_array()) {
        if (a.size() != b.size())
            return false;
        for (size_t i = 0; i < a.size(); ++i) {
            if (!sameValue(a[i], b[i]))
                return false;
        }
        return true;
    }
    if (a.is_object()) {
        if (a.size() != b.size())
            return false;
        for (auto ia = a.begin(), ib = b.begin(); ia != a.end(); ++ia, ++ib) {
            if (ia.key() != ib.key() || !sameValue(*ia, *ib))
                return false;
        }
        return true;
    }
    return a == b;
}

const Json* member(const Json& object, const std::string& key) {
    const auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

// The lock file beside the settings file, held while the file is read for a
// save and replaced, so that two processes' saves never interleave. A process
// that ended while holding it leaves it stale, and the next taker removes it.
class SettingsLock {
public:
    explicit SettingsLock(const QString& file) : _lock(file + QStringLiteral(".lock")) {
        _lock.setStaleLockTime(kStale);
        // QLockFile's own wait sleeps 100 ms and more between tries; a save
        // holds the lock for a few milliseconds.
        const QDeadlineTimer deadline(kWait);
        while (!_lock.tryLock(0)) {
            if (_lock.error() != QLockFile::LockFailedError || deadline.hasExpired())
                return;
            QThread::msleep(2);
        }
    }
    bool held() const { return _lock.isLocked(); }
    std::string failure() const {
        switch (_lock.error()) {
        case QLockFile::LockFailedError:
            return "settings.json.lock is held by another process";
        case QLockFile::PermissionError:
            return "settings.json.lock cannot be created";
        default:
            return "settings.json.lock cannot be taken";
        }
    }

private:
    static constexpr int kStale = 10000;  // ms; a save takes milliseconds
    static constexpr std::chrono::milliseconds kWait{3000};
    QLockFile _lock;
};

// One watcher for every ZirvConfig of the process: an inotify instance each
// would run out in a test that opens hundreds.
std::shared_ptr<QFileSystemWatcher> sharedWatcher() {
    static std::weak_ptr<QFileSystemWatcher> shared;
    if (auto watcher = shared.lock())
        return watcher;
    auto watcher = std::make_shared<QFileSystemWatcher>();
    shared = watcher;
    return watcher;
}

}  // namespace

// A change of this process that the file does not hold yet.
struct PendingChange {
    std::string key;
    std::optional<Json> value;  // none: the key is removed
};

struct ZirvConfig::Impl {
    ZirvConfig* owner = nullptr;
    QString file;
    // The file as this process last read or wrote it.
    Json stored = Json::object();
    // What the getters read: `stored` with `pending` applied.
    Json settings = Json::object();
    // This process's changes since its last successful save, in order.
    std::vector<PendingChange> pending;
    // The file's text as last read or written here; a watcher event that
    // finds it unchanged (this process's own save, the lock file) is no news.
    QByteArray seenText;
    std::shared_ptr<QFileSystemWatcher> watcher;
    QString watchedFile;
    QString watchedFolder;
    QTimer* recheck = nullptr;

    void load();
    bool restoreFromBackup(bool writeBack);
    void record(const QString& key, std::optional<Json> value);
    void save();
    Json onDiskForSave();
    void reread(bool always);
    // `stored` becomes `next`; the keys whose value differs are announced
    // (`first` in its order, then the rest).
    void adopt(Json next, const std::vector<std::string>& first = {});
    void watch();
    const Json* find(const QString& key) const { return member(settings, key8(key)); }
};

ZirvConfig::ZirvConfig(QString file, QObject* parent)
    : QObject(parent), _d(std::make_unique<Impl>()) {
    _d->owner = this;
    _d->file = std::move(file);
    _d->load();
    _d->watch();
}

ZirvConfig::~ZirvConfig() = default;

std::unique_ptr<ZirvConfig> ZirvConfig::openInDataFolder() {
    return std::make_unique<ZirvConfig>(ZirvPaths::instance().configFile());
}

QString ZirvConfig::filePath() const {
    return _d->file;
}

void ZirvConfig::reload() {
    _d->reread(true);
}

// ---- loading -----------------------------------------------------------------

void ZirvConfig::Impl::load() {
    Logger& log = AppLogger::storage();
    FileRead read = readSettings(file);
    switch (read.state) {
    case FileRead::Missing:
        return;  // nothing is written until the first change
    case FileRead::Read:
        stored = std::move(read.object);
        settings = stored;
        seenText = read.text;
        logLost(QStringLiteral("settings.json"), read.lost);
        return;
    case FileRead::Unreadable:
        log.error(QStringLiteral("settings.json 读取失败"), read.error);
        // The file may read again later: the backup stands in, the file stays.
        if (!restoreFromBackup(false))
            log.warning(QStringLiteral("settings.json 备份恢复失败，使用空配置"));
        return;
    case FileRead::Empty:
        // An interrupted write of an older build, or a full disk: the backup
        // holds the last complete save.
        log.warning(QStringLiteral("settings.json 为空，尝试备份恢复"));
        if (!restoreFromBackup(true))
            log.warning(QStringLiteral("settings.json 备份恢复失败，使用空配置"));
        return;
    case FileRead::Broken:
        log.error(QStringLiteral("settings.json 解析失败，尝试备份恢复"), read.error);
        if (!restoreFromBackup(true)) {
            log.warning(QStringLiteral("settings.json 备份恢复失败，使用空配置"));
            keepAside(file);
        }
        return;
    }
}

// Under the lock: the file read once more (another process may have saved it
// since), else the backup's settings, written over the file when `writeBack`.
bool ZirvConfig::Impl::restoreFromBackup(bool writeBack) {
    try {
        const SettingsLock lock(file);
        FileRead again = readSettings(file);
        if (again.state == FileRead::Read) {
            stored = std::move(again.object);
            settings = stored;
            seenText = again.text;
            logLost(QStringLiteral("settings.json"), again.lost);
            return true;
        }
        // A backup that does not decode is an exception (logged below); one that decodes
        // to anything but an object is simply not restored.
        std::optional<Decoded> decoded = readBackup(file + QStringLiteral(".bak"));
        if (!decoded)
            return false;
        logLost(QStringLiteral("settings.json.bak"), decoded->lost);
        if (writeBack && lock.held()) {
            const QByteArray text = encode(decoded->object);
            writeAtomically(file, text);
            seenText = text;
            AppLogger::storage().info(QStringLiteral("settings.json 已从 .bak 恢复"));
        } else {
            AppLogger::storage().warning(QStringLiteral("settings.json 暂用 .bak 中的设置"));
        }
        stored = std::move(decoded->object);
        settings = stored;
        return true;
    } catch (const std::exception& e) {
        AppLogger::storage().error(QStringLiteral("settings.json 备份恢复异常"), e);
        return false;
    }
}

// ---- noticing other processes' saves -------------------------------------------

void ZirvConfig::Impl::watch() {
    if (!watcher) {
        watcher = sharedWatcher();
        watchedFile = QFileInfo(file).absoluteFilePath();
        recheck = new QTimer(owner);
        recheck->setSingleShot(true);
        // A save is a burst of events (the lock, the temporary file, the rename,
        // the backup): one read after it settles.
        recheck->setInterval(30);
        QObject::connect(recheck, &QTimer::timeout, owner, [this] {
            watch();
            reread(false);
        });
        QObject::connect(watcher.get(), &QFileSystemWatcher::directoryChanged, owner,
                         [this](const QString& path) {
                             if (path == watchedFolder)
                                 recheck->start();
                         });
        QObject::connect(watcher.get(), &QFileSystemWatcher::fileChanged, owner,
                         [this](const QString& path) {
                             if (path == watchedFile)
                                 recheck->start();
                         });
    }
    // The folder sees the renames that replace the file; the file itself, a
    // write in place (an older build, a hand edit). Before the "config" folder
    // exists, the data folder is watched for its creation.
    const QString folder = QFileInfo(watchedFile).absolutePath();
    QString wanted;
    if (QFileInfo(folder).isDir())
        wanted = folder;
    else if (QFileInfo(QFileInfo(folder).absolutePath()).isDir())
        wanted = QFileInfo(folder).absolutePath();
    if (!wanted.isEmpty() && !watcher->directories().contains(wanted))
        watcher->addPath(wanted);
    watchedFolder = wanted;
    // A rename over the file ends the watch on the old one.
    if (QFileInfo(watchedFile).isFile() && !watcher->files().contains(watchedFile))
        watcher->addPath(watchedFile);
}

void ZirvConfig::Impl::reread(bool always) {
    FileRead read = readSettings(file);
    if (read.state == FileRead::Missing)
        return;  // moved aside or deleted: the next save writes it afresh
    if (!always && read.text == seenText)
        return;
    seenText = read.text;
    if (read.state == FileRead::Read) {
        adopt(std::move(read.object));
        return;
    }
    if (std::optional<Json> backup = backupOrNothing(file + QStringLiteral(".bak"))) {
        AppLogger::storage().warning(QStringLiteral("settings.json 无法读取，暂用 .bak 中的设置"),
                                     read.error);
        adopt(std::move(*backup));
    } else {
        AppLogger::storage().warning(QStringLiteral("settings.json 无法读取，保留当前设置"),
                                     read.error);
    }
}

void ZirvConfig::Impl::adopt(Json next, const std::vector<std::string>& first) {
    const Json before = std::exchange(stored, std::move(next));
    settings = stored;
    for (const PendingChange& change : pending) {
        if (change.value)
            settings[change.key] = *change.value;
        else
            settings.erase(change.key);
    }
    std::vector<std::string> order = first;
    for (auto it = stored.begin(); it != stored.end(); ++it)
        order.push_back(it.key());
    for (auto it = before.begin(); it != before.end(); ++it)
        order.push_back(it.key());
    QStringList changedKeys;
    for (const std::string& key : order) {
        const Json* was = member(before, key);
        const Json* now = member(stored, key);
        if (!was && !now)
            continue;
        if (was && now && sameValue(*was, *now))
            continue;
        const QString name = QString::fromStdString(key);
        if (!changedKeys.contains(name))
            changedKeys.append(name);
    }
    // After every member is in place: a slot may read or change the settings.
    for (const QString& key : std::as_const(changedKeys))
        Q_EMIT owner->changed(key);
}

// ---- saving ------------------------------------------------------------------

void ZirvConfig::Impl::record(const QString& key, std::optional<Json> value) {
    std::string name = key8(key);
    if (value) {
        // An existing key keeps its place; a new one is appended.
        settings[name] = *value;
    } else {
        settings.erase(name);
    }
    // A removal undoes every earlier change of the key; a set after a set
    // replaces its value, and a set after a removal appends the key anew.
    if (!value) {
        std::erase_if(pending, [&](const PendingChange& c) { return c.key == name; });
    } else if (!pending.empty()) {
        for (auto it = pending.rbegin(); it != pending.rend(); ++it) {
            if (it->key != name)
                continue;
            if (it->value) {
                it->value = std::move(value);
                return;
            }
            break;
        }
    }
    pending.push_back({std::move(name), std::move(value)});
}

// What the save builds on: the file as it stands (read under the lock). An
// empty or broken file gives way to the backup, and that to this process's
// last view of the file.
Json ZirvConfig::Impl::onDiskForSave() {
    FileRead read = readSettings(file);
    if (read.state == FileRead::Read)
        return std::move(read.object);
    if (read.state == FileRead::Missing)
        return stored;
    if (std::optional<Json> backup = backupOrNothing(file + QStringLiteral(".bak"))) {
        AppLogger::storage().warning(QStringLiteral("settings.json 无法读取，以 .bak 为准保存"),
                                     read.error);
        return std::move(*backup);
    }
    AppLogger::storage().warning(QStringLiteral("settings.json 无法读取，以内存中的设置保存"),
                                 read.error);
    return stored;
}

void ZirvConfig::Impl::save() {
    Json merged;
    std::vector<std::string> mine;
    try {
        const QString folder = QFileInfo(file).absolutePath();
        if (!QDir().mkpath(folder))
            throw std::runtime_error("cannot create the folder " + folder.toStdString());
        const SettingsLock lock(file);
        if (!lock.held())
            throw std::runtime_error(lock.failure());
        merged = onDiskForSave();
        for (const PendingChange& change : pending) {
            mine.push_back(change.key);
            if (change.value)
                merged[change.key] = *change.value;
            else
                merged.erase(change.key);
        }
        const QByteArray text = encode(merged);
        writeAtomically(file, text);
        seenText = text;
        // The backup is a copy of the last complete save, written after the
        // settings file; failing, it keeps the one before, whole.
        try {
            writeAtomically(file + QStringLiteral(".bak"), text);
        } catch (const std::exception& e) {
            AppLogger::storage().error(QStringLiteral("设置写入失败"), e);
        }
        // What an older build left behind; only ever written under the lock now.
        QFile::remove(file + QStringLiteral(".tmp"));
    } catch (const std::exception& e) {
        // The change stays in memory, unannounced; the next successful save writes it.
        AppLogger::storage().error(QStringLiteral("设置写入失败"), e);
        return;
    }
    // Announced once the lock is given back: a slot may save again.
    pending.clear();
    adopt(std::move(merged), mine);
    watch();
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

bool ZirvConfig::isNull(const QString& key) const {
    const Json* v = _d->find(key);
    return v && v->is_null();
}

QStringList ZirvConfig::keys() const {
    QStringList out;
    out.reserve(qsizetype(_d->settings.size()));
    for (auto it = _d->settings.begin(); it != _d->settings.end(); ++it)
        out.append(QString::fromStdString(it.key()));
    return out;
}

// ---- changes: logged, stored, saved, announced --------------------------------------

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
    // The elements themselves are not logged.
    return {std::move(array), QString::number(list.size()) + QStringLiteral(" 项")};
}

}  // namespace

void ZirvConfig::setString(const QString& key, const QString& value) {
    setValues({{key, value}});
}

void ZirvConfig::setInt(const QString& key, qint64 value) {
    setValues({{key, value}});
}

void ZirvConfig::setDouble(const QString& key, double value) {
    setValues({{key, value}});
}

void ZirvConfig::setBool(const QString& key, bool value) {
    setValues({{key, value}});
}

void ZirvConfig::setStringList(const QString& key, const QStringList& value) {
    setValues({{key, value}});
}

void ZirvConfig::setValues(const QList<std::pair<QString, SettingValue>>& values) {
    if (values.isEmpty())
        return;
    for (const auto& [key, value] : values) {
        auto [json, shown] = encodeSetting(value);
        AppLogger::storage().info(QStringLiteral("设置: ") + key + QLatin1Char('=') + shown);
        _d->record(key, std::move(json));
    }
    _d->save();
}

void ZirvConfig::remove(const QString& key) {
    AppLogger::storage().info(QStringLiteral("设置: 删除 ") + key);
    _d->record(key, std::nullopt);
    _d->save();  // rewritten even when the key was absent
}

#include "moc_zirv_config.cpp"

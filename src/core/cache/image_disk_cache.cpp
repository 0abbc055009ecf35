#include "core/cache/image_disk_cache.h"

#include <simdjson.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSaveFile>
#include <QSet>
#include <QUuid>
#include <cstring>

#include <QCoro/QCoroNetworkReply>

#include "core/foundation/json_scan.h"
#include "core/logging/app_logger.h"
#include "core/utils/clock.h"

namespace {

bool isCredentialParameter(const QString& encodedName) {
    static const QSet<QString> names = {
        QStringLiteral("api_key"),      QStringLiteral("apikey"),
        QStringLiteral("x-emby-token"), QStringLiteral("x-mediabrowser-token"),
        QStringLiteral("access_token"), QStringLiteral("accesstoken"),
        QStringLiteral("token"),
    };
    const QString name = QUrl::fromPercentEncoding(encodedName.toUtf8()).toLower();
    return names.contains(name);
}

// The extension of the address's path, kept on the file so that tools that
// look at the folder recognise the images; anything odd is dropped.
QString extensionOf(const QString& key) {
    const QString path = QUrl(key).path();
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix.isEmpty() || suffix.size() > 5) {
        return QString();
    }
    for (QChar c : suffix) {
        if (!(c.isLetterOrNumber() && c.unicode() < 128)) {
            return QString();
        }
    }
    return QLatin1Char('.') + suffix;
}

namespace od = simdjson::ondemand;

// The nesting the full parser allows; the on-demand one is held to it here.
constexpr int kMaxJsonDepth = jsonscan::kMaxDepth;
// The depths of an entry in the index's list and of the entry's members.
constexpr int kEntryDepth = 2;
constexpr int kMemberDepth = 3;

// Reads a value through to its end. The on-demand parser checks only what is
// read, so every value is read: an index with a fault anywhere, also in a
// member nobody uses, is refused as a whole, as a full parse refuses it.
simdjson::error_code readThrough(od::value value, int depth) {
    if (depth > kMaxJsonDepth) {
        return simdjson::DEPTH_ERROR;
    }
    od::json_type type;
    if (auto error = value.type().get(type)) {
        return error;
    }
    switch (type) {
        case od::json_type::array: {
            od::array array;
            if (auto error = value.get_array().get(array)) {
                return error;
            }
            for (auto element : array) {
                od::value item;
                if (auto error = std::move(element).get(item)) {
                    return error;
                }
                if (auto error = readThrough(item, depth + 1)) {
                    return error;
                }
            }
            return simdjson::SUCCESS;
        }
        case od::json_type::object: {
            od::object object;
            if (auto error = value.get_object().get(object)) {
                return error;
            }
            for (auto member : object) {
                od::field field;
                std::string_view name;
                if (auto error = std::move(member).get(field)) {
                    return error;
                }
                if (auto error = field.unescaped_key().get(name)) {
                    return error;
                }
                if (auto error = readThrough(field.value(), depth + 1)) {
                    return error;
                }
            }
            return simdjson::SUCCESS;
        }
        case od::json_type::number: {
            od::number number;
            return value.get_number().get(number);
        }
        case od::json_type::string: {
            std::string_view text;
            return value.get_string().get(text);
        }
        case od::json_type::boolean: {
            bool flag = false;
            return value.get_bool().get(flag);
        }
        case od::json_type::null: {
            bool isNull = false;
            if (auto error = value.is_null().get(isNull)) {
                return error;
            }
            return isNull ? simdjson::SUCCESS : simdjson::N_ATOM_ERROR;
        }
    }
    return simdjson::INCORRECT_TYPE;
}

// The members of an index entry, each from its first occurrence; one of
// another kind reads as absent.
struct EntryMembers {
    std::optional<std::string_view> key, relativePath;
    std::optional<qint64> length, touched, validTill;

    simdjson::error_code read(od::object object) {
        bool seen[5] = {};
        for (auto member : object) {
            od::field field;
            std::string_view name;
            if (auto error = std::move(member).get(field)) {
                return error;
            }
            if (auto error = field.unescaped_key().get(name)) {
                return error;
            }
            const int slot = name == "key"            ? 0
                             : name == "relativePath" ? 1
                             : name == "length"       ? 2
                             : name == "touched"      ? 3
                             : name == "validTill"    ? 4
                                                      : -1;
            simdjson::error_code error = simdjson::SUCCESS;
            if (slot < 0 || std::exchange(seen[slot], true)) {
                error = readThrough(field.value(), kMemberDepth);
            } else if (slot < 2) {
                error = readText(field.value(), slot == 0 ? key : relativePath);
            } else {
                error = readInteger(field.value(), slot == 2   ? length
                                                   : slot == 3 ? touched
                                                               : validTill);
            }
            if (error) {
                return error;
            }
        }
        return simdjson::SUCCESS;
    }

private:
    static simdjson::error_code readText(od::value value, std::optional<std::string_view>& out) {
        od::json_type type;
        if (auto error = value.type().get(type)) {
            return error;
        }
        if (type != od::json_type::string) {
            return readThrough(value, kMemberDepth);
        }
        std::string_view text;
        if (auto error = value.get_string().get(text)) {
            return error;
        }
        out = text;
        return simdjson::SUCCESS;
    }
    // A whole number within the signed 64-bit range; any other value reads as absent.
    static simdjson::error_code readInteger(od::value value, std::optional<qint64>& out) {
        od::json_type type;
        if (auto error = value.type().get(type)) {
            return error;
        }
        if (type != od::json_type::number) {
            return readThrough(value, kMemberDepth);
        }
        od::number number;
        if (auto error = value.get_number().get(number)) {
            return error;
        }
        if (number.is_int64()) {
            out = number.get_int64();
        }
        return simdjson::SUCCESS;
    }
};

// Whether a stored key may still carry a credential, so it must go through
// imageCacheKey again: every credential parameter name holds "key" or "token"
// in some case (or percent escapes), and user info ends at an "@". Looked for in the key's UTF-8
// bytes; nothing for a key with anything beyond ASCII, which is searched as
// text instead, since caseless matching reaches past ASCII there.
std::optional<bool> asciiKeyMayCarryCredential(std::string_view utf8) {
    // Setting bit 5 lower-cases an ASCII letter; of all bytes only the upper
    // and lower case of a letter become that lower-case letter. Done eight
    // bytes at a time, with the test for bytes beyond ASCII on the way.
    constexpr uint64_t kBit5 = 0x2020202020202020;
    thread_local std::string folded;
    const size_t n = utf8.size();
    folded.resize(n);
    const char* in = utf8.data();
    char* out = folded.data();
    uint64_t seen = 0;
    size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        uint64_t word = 0;
        std::memcpy(&word, in + i, 8);
        seen |= word;
        word |= kBit5;
        std::memcpy(out + i, &word, 8);
    }
    for (; i < n; ++i) {
        seen |= static_cast<unsigned char>(in[i]);
        out[i] = char(in[i] | 0x20);
    }
    if (seen & 0x8080808080808080) {
        return std::nullopt;
    }
    // An "@" may end user information; a "%" may hide a credential's name.
    if (std::memchr(in, '@', n) || std::memchr(in, '%', n)) {
        return true;
    }
    // Both words hold "ke": only the rare "k" of an address is looked at.
    const std::string_view lower(folded);
    for (size_t k = lower.find('k'); k != std::string_view::npos; k = lower.find('k', k + 1)) {
        if (lower.substr(k, 3) == "key" || (k >= 2 && lower.substr(k - 2, 5) == "token")) {
            return true;
        }
    }
    return false;
}

void appendJsonString(QByteArray& out, const QString& text) {
    static const char* hex = "0123456789abcdef";
    const QByteArray utf8 = text.toUtf8();
    out.append('"');
    qsizetype plainFrom = 0;
    for (qsizetype i = 0; i < utf8.size(); ++i) {
        const auto u = static_cast<unsigned char>(utf8[i]);
        if (u >= 0x20 && u != '"' && u != '\\') {
            continue;
        }
        out.append(utf8.constData() + plainFrom, i - plainFrom);
        if (u < 0x20) {
            out.append("\\u00").append(hex[u >> 4]).append(hex[u & 0xF]);
        } else {
            out.append('\\').append(char(u));
        }
        plainFrom = i + 1;
    }
    out.append(utf8.constData() + plainFrom, utf8.size() - plainFrom);
    out.append('"');
}

// Reads the entries of an index text into `index`: whether a key had to be
// cleaned, or nothing when the text is not an index (then `index` is partly filled).
std::optional<bool> readIndex(od::parser& parser, const char* json, size_t length, size_t capacity,
                              QHash<QString, ImageCacheEntry>& index) {
    // The on-demand parser builds no tree of the whole index first.
    od::document document;
    od::array items;
    if (parser.iterate(json, length, capacity).get(document) || document.get_array().get(items)) {
        return std::nullopt;
    }
    // An entry takes some 150 to 250 bytes of the file.
    index.reserve(qsizetype(length / 128));
    bool cleaned = false;
    for (auto element : items) {
        od::value item;
        od::json_type type;
        if (std::move(element).get(item) || item.type().get(type)) {
            return std::nullopt;
        }
        if (type != od::json_type::object) {
            if (readThrough(item, kEntryDepth)) {
                return std::nullopt;
            }
            continue;
        }
        od::object o;
        EntryMembers members;
        if (item.get_object().get(o) || members.read(o)) {
            return std::nullopt;
        }
        if (!members.key || !members.relativePath) {
            continue;
        }
        const std::string_view key = *members.key;
        const std::string_view path = *members.relativePath;
        ImageCacheEntry e;
        // An index written before keys were cleaned must not keep a token.
        const std::optional<bool> asciiVerdict = asciiKeyMayCarryCredential(key);
        const QString storedKey = asciiVerdict
                                      ? QString::fromLatin1(key.data(), qsizetype(key.size()))
                                      : QString::fromUtf8(key.data(), qsizetype(key.size()));
        const bool mayCarryCredential =
            asciiVerdict
                ? *asciiVerdict
                : storedKey.contains(QLatin1String("key"), Qt::CaseInsensitive) ||
                      storedKey.contains(QLatin1String("token"), Qt::CaseInsensitive) ||
                      storedKey.contains(QLatin1Char('@')) || storedKey.contains(QLatin1Char('%'));
        if (mayCarryCredential) {
            e.key = imageCacheKey(storedKey);
            cleaned = cleaned || e.key != storedKey;
        } else {
            e.key = storedKey;
        }
        e.relativePath = QString::fromUtf8(path.data(), qsizetype(path.size()));
        e.length = members.length;
        e.touchedMs = members.touched;
        e.validTillMs = members.validTill.value_or(0);
        index.insert(e.key, std::move(e));
    }
    // Nothing may follow the list.
    const char* end = nullptr;
    if (document.current_location().get(end) != simdjson::OUT_OF_BOUNDS) {
        return std::nullopt;
    }
    return cleaned;
}

// The entries of an index text that the whole read refused, each read on its
// own: a fault (a cut end, a bad key, a broken member) costs the entry it sits
// in, not the whole index. Nothing when the text is no list at all. `lost`
// counts the elements that could not be read.
std::optional<bool> salvageIndex(const char* json, size_t length,
                                 QHash<QString, ImageCacheEntry>& index, int& lost) {
    const auto children = jsonscan::splitChildren(std::string_view(json, length), '[');
    if (!children)
        return std::nullopt;
    od::parser parser;
    bool cleaned = false;
    QByteArray one;
    for (const std::string_view child : children->items) {
        one.resize(0);
        one.reserve(qsizetype(child.size() + 2 + simdjson::SIMDJSON_PADDING));
        one.append('[').append(child.data(), qsizetype(child.size())).append(']');
        const qsizetype size = one.size();
        one.append(QByteArray(qsizetype(simdjson::SIMDJSON_PADDING), '\0'));
        QHash<QString, ImageCacheEntry> entry;
        const std::optional<bool> read =
            readIndex(parser, one.constData(), size_t(size), size_t(one.size()), entry);
        if (!read) {
            ++lost;
            continue;
        }
        cleaned = cleaned || *read;
        index.insert(entry);
    }
    return cleaned;
}

class NetworkImageDownloader final : public ImageDownloader {
public:
    explicit NetworkImageDownloader(ImageCredentialSource credentials = {})
        : _credentials(std::move(credentials)) {}

    QCoro::Task<QByteArray> download(QUrl url, Progress progress) override {
        QNetworkRequest request(url);
        request.setTransferTimeout(30'000);
        std::optional<ImageCredentials> credentials;
        if (_credentials)
            credentials = _credentials();
        if (credentials && !credentials->token.isEmpty() &&
            isSameOrigin(url, credentials->origin)) {
            request.setRawHeader("X-Emby-Token", credentials->token);
            // A redirect elsewhere would carry the header along.
            request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                                 QNetworkRequest::SameOriginRedirectPolicy);
        } else {
            request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                                 QNetworkRequest::NoLessSafeRedirectPolicy);
        }
        std::unique_ptr<QNetworkReply> reply(_nam.get(request));
        if (progress) {
            QObject::connect(reply.get(), &QNetworkReply::downloadProgress,
                             [progress](qint64 received, qint64 total) {
                                 progress(received,
                                          total >= 0 ? std::optional<qint64>(total) : std::nullopt);
                             });
        }
        co_await reply.get();
        // The address is not part of any text: it carries the access token.
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (reply->error() != QNetworkReply::NoError) {
            throw ImageDownloadError("image download failed (status " + std::to_string(status) +
                                     ", network error " + std::to_string(int(reply->error())) +
                                     ")");
        }
        if (status >= 400) {
            throw ImageDownloadError("image download failed (status " + std::to_string(status) +
                                     ")");
        }
        QByteArray body = reply->readAll();
        if (body.isEmpty()) {
            throw ImageDownloadError("image download returned no data");
        }
        co_return body;
    }

private:
    ImageCredentialSource _credentials;
    QNetworkAccessManager _nam;
};

}  // namespace

QString imageCacheKey(const QString& url) {
    QUrl u(url);
    if (!u.isValid()) {
        // No address to clean part by part: every part that may carry a
        // credential goes (the query, the fragment, the user information).
        QString key = url.section(QLatin1Char('#'), 0, 0).section(QLatin1Char('?'), 0, 0);
        const qsizetype hostAt = key.indexOf(QLatin1String("://"));
        if (hostAt >= 0) {
            const qsizetype from = hostAt + 3;
            const qsizetype slash = key.indexOf(QLatin1Char('/'), from);
            const qsizetype at = key.lastIndexOf(QLatin1Char('@'), slash < 0 ? -1 : slash);
            if (at >= from)
                key.remove(from, at + 1 - from);
        }
        return key;
    }
    u.setUserInfo(QString());
    u.setFragment(QString());
    if (u.hasQuery()) {
        const QStringList pairs = u.query(QUrl::FullyEncoded).split(QLatin1Char('&'));
        QStringList kept;
        for (const QString& pair : pairs) {
            if (pair.isEmpty()) {
                continue;
            }
            const QString name = pair.section(QLatin1Char('='), 0, 0);
            if (!isCredentialParameter(name)) {
                kept.append(pair);
            }
        }
        if (kept.isEmpty()) {
            u.setQuery(QString());
        } else {
            u.setQuery(kept.join(QLatin1Char('&')), QUrl::StrictMode);
        }
    }
    return u.toString(QUrl::FullyEncoded);
}

bool isCacheFileName(const QString& relativePath) {
    if (relativePath.isEmpty() || relativePath == QLatin1String(".") ||
        relativePath == QLatin1String("..")) {
        return false;
    }
    for (QChar c : relativePath) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char(':') ||
            c.unicode() == 0) {
            return false;
        }
    }
    return true;
}

std::shared_ptr<ImageDownloader> makeNetworkImageDownloader() {
    return std::make_shared<NetworkImageDownloader>();
}

std::shared_ptr<ImageDownloader> makeNetworkImageDownloader(ImageCredentialSource credentials) {
    return std::make_shared<NetworkImageDownloader>(std::move(credentials));
}

bool isSameOrigin(const QUrl& a, const QUrl& b) {
    if (!a.isValid() || !b.isValid() || a.host().isEmpty())
        return false;
    const QString scheme = a.scheme().toLower();
    if (scheme != b.scheme().toLower())
        return false;
    const int defaultPort = scheme == u"https" ? 443 : scheme == u"http" ? 80 : -1;
    return a.host().compare(b.host(), Qt::CaseInsensitive) == 0 &&
           a.port(defaultPort) == b.port(defaultPort);
}

ImageDiskCache::ImageDiskCache(ImageCacheConfig config, QObject* parent)
    : QObject(parent), _config(std::move(config)) {
    if (!_config.downloader) {
        _config.downloader = makeNetworkImageDownloader();
    }
    _saveTimer = clock().createTimer();
    _saveTimer->setSingleShot(true);
    connect(_saveTimer.get(), &Timer::timeout, this, [this] { flush(); });
    load();
}

ImageDiskCache::~ImageDiskCache() {
    flush();
}

Clock& ImageDiskCache::clock() const {
    return _config.clock ? *_config.clock : Clock::system();
}

QString ImageDiskCache::indexFilePath() const {
    return QDir(_config.folder).filePath(_config.indexFileName);
}

QString ImageDiskCache::createFile(const QString& relativePath) const {
    QDir dir(_config.folder);
    if (!dir.exists()) {
        dir.mkpath(QStringLiteral("."));
    }
    return dir.filePath(relativePath);
}

void ImageDiskCache::load() {
    QFile file(indexFilePath());
    if (!file.exists()) {
        return;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        AppLogger::emby().warning(QStringLiteral("图片缓存索引读取失败"), file.errorString());
        return;
    }
    // Read straight into a buffer with the parser's padding, so the parser
    // reads it in place instead of copying the whole index first.
    const qint64 size = file.size();
    QByteArray bytes(qsizetype(size) + qsizetype(simdjson::SIMDJSON_PADDING), Qt::Uninitialized);
    const qint64 read = file.read(bytes.data(), size);
    const size_t length = size_t(std::max<qint64>(read, 0));
    od::parser parser;
    std::optional<bool> cleaned =
        readIndex(parser, bytes.constData(), length, size_t(bytes.size()), _index);
    if (!cleaned) {
        _index.clear();
        int lost = 0;
        cleaned = salvageIndex(bytes.constData(), length, _index, lost);
        if (!cleaned) {
            _index.clear();
            // The files stay; the next forced clean-up removes those nobody knows.
            AppLogger::emby().warning(QStringLiteral("图片缓存索引无法解析，使用空索引"));
            return;
        }
        // The damaged index is written again without what could not be read.
        AppLogger::emby().warning(u"图片缓存索引部分损坏，已丢弃 " + QString::number(lost) +
                                  u" 项，保留 " + QString::number(_index.size()) + u" 项");
        *cleaned = true;
    }
    if (*cleaned) {
        _dirty = true;
        flush();
    }
}

void ImageDiskCache::markDirty() {
    _dirty = true;
    if (!_saveTimer->isActive()) {
        _saveTimer->start(_config.indexWriteDelay);
    }
}

bool ImageDiskCache::flush() {
    if (!_dirty) {
        return true;
    }
    _saveTimer->stop();
    // Written by hand: building a JSON tree first costs several times as much
    // for an index of tens of thousands of entries.
    QByteArray text;
    text.reserve(qsizetype(_index.size()) * 160 + 2);
    text.append('[');
    bool first = true;
    for (const ImageCacheEntry& e : std::as_const(_index)) {
        if (!first) {
            text.append(',');
        }
        first = false;
        text.append("{\"key\":");
        appendJsonString(text, e.key);
        text.append(",\"relativePath\":");
        appendJsonString(text, e.relativePath);
        text.append(",\"validTill\":").append(QByteArray::number(e.validTillMs));
        if (e.length) {
            text.append(",\"length\":").append(QByteArray::number(*e.length));
        }
        if (e.touchedMs) {
            text.append(",\"touched\":").append(QByteArray::number(*e.touchedMs));
        }
        text.append('}');
    }
    text.append(']');
    QSaveFile file(createFile(_config.indexFileName));
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.commit()) {
        AppLogger::emby().warning(QStringLiteral("图片缓存索引写入失败"), file.errorString());
        return false;
    }
    _dirty = false;
    return true;
}

QCoro::Task<ImageFileResult> ImageDiskCache::getFile(QString url,
                                                     ImageDownloader::Progress progress) {
    const QString key = imageCacheKey(url);
    const qint64 now = clock().now().toMSecsSinceEpoch();
    auto it = _index.find(key);
    if (it != _index.end() && it->validTillMs > now && isCacheFileName(it->relativePath)) {
        const QString path = QDir(_config.folder).filePath(it->relativePath);
        if (QFileInfo::exists(path)) {
            it->touchedMs = now;
            markDirty();
            co_return ImageFileResult{key, path, it->length.value_or(0), true};
        }
    }
    // Held by a shared owner, the cache outlives the download.
    auto keepAlive = weak_from_this().lock();
    const QByteArray bytes = co_await _config.downloader->download(QUrl(url), progress);
    co_return putFile(url, bytes);
}

ImageFileResult ImageDiskCache::putFile(const QString& url, const QByteArray& bytes) {
    const QString key = imageCacheKey(url);
    const QString name = QUuid::createUuid().toString(QUuid::WithoutBraces) + extensionOf(key);
    const QString path = createFile(name);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        throw ImageDownloadError("image could not be stored in the cache: " +
                                 file.errorString().toStdString());
    }
    const qint64 now = clock().now().toMSecsSinceEpoch();
    auto old = _index.find(key);
    if (old != _index.end() && old->relativePath != name && isCacheFileName(old->relativePath)) {
        QFile::remove(QDir(_config.folder).filePath(old->relativePath));
    }
    ImageCacheEntry e{key, name, bytes.size(), now,
                      now + qint64(_config.stalePeriod.count()) * 1000};
    _index.insert(key, e);
    markDirty();
    return ImageFileResult{key, path, bytes.size(), false};
}

QList<ImageCacheEntry> ImageDiskCache::entries() const {
    return _index.values();
}

std::optional<ImageCacheEntry> ImageDiskCache::entry(const QString& key) const {
    auto it = _index.constFind(key);
    if (it == _index.constEnd()) {
        return std::nullopt;
    }
    return *it;
}

void ImageDiskCache::addEntry(ImageCacheEntry entry) {
    entry.key = imageCacheKey(entry.key);
    _index.insert(entry.key, std::move(entry));
    markDirty();
}

void ImageDiskCache::removeEntry(const QString& key) {
    auto it = _index.find(key);
    if (it == _index.end()) {
        return;
    }
    if (isCacheFileName(it->relativePath)) {
        QFile::remove(QDir(_config.folder).filePath(it->relativePath));
    }
    _index.erase(it);
    markDirty();
}

int ImageDiskCache::removeEntriesIfUnchanged(const QList<ImageCacheEntry>& expected) {
    int removed = 0;
    for (const ImageCacheEntry& e : expected) {
        auto it = _index.find(e.key);
        if (it != _index.end() && it->relativePath == e.relativePath) {
            _index.erase(it);
            ++removed;
        }
    }
    if (removed > 0) {
        markDirty();
    }
    return removed;
}

void ImageDiskCache::emptyCache() {
    const QDir dir(_config.folder);
    for (const ImageCacheEntry& e : std::as_const(_index)) {
        if (isCacheFileName(e.relativePath)) {
            QFile::remove(dir.filePath(e.relativePath));
        }
    }
    _index.clear();
    _dirty = true;
    flush();
}

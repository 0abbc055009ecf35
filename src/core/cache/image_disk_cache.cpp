/*
 * Keeps downloaded images as randomly named files in one folder, with an in-memory index written
 * out as JSON. A request cleans its address into a key and looks that up; a miss goes through the
 * downloader and then into the store, which swaps the file and the index entry. Changes to the
 * index set a dirty flag that the delayed timer, an explicit flush or the destructor turns into a
 * write. Loading happens once, in the constructor, and falls back from a strict parse to a salvage
 * and then to an empty index.
 */
#include "core/cache/image_disk_cache.h"

#include "core/cache/image_index_read.h"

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
    // Decoded before it is compared, so an escaped spelling such as "api%5Fkey" is caught too; the
    // set holds lower-case names to match the folded one.
    const QString name = QUrl::fromPercentEncoding(encodedName.toUtf8()).toLower();
    return names.contains(name);
}

// The extension of the address's path, kept on the file so that tools that
// look at the folder recognise the images; anything odd is dropped.
QString extensionOf(const QString& key) {
    const QString path = QUrl(key).path();
    const QString suffix = QFileInfo(path).suffix().toLower();
    // An address such as "/Items/5/Images/Primary" has no suffix, so its file gets a bare name.
    // With five characters at most, "jpeg" and "webp" pass.
    if (suffix.isEmpty() || suffix.size() > 5) {
        return QString();
    }
    for (QChar c : suffix) {
        // The suffix becomes part of a file name, so only ASCII letters and digits may pass; one
        // other character drops the whole suffix.
        if (!(c.isLetterOrNumber() && c.unicode() < 128)) {
            return QString();
        }
    }
    return QLatin1Char('.') + suffix;
}

// Appends the text as a quoted JSON string. Runs of plain bytes are copied in one go, and
// `plainFrom` marks where the current run began. Bytes from 0x80 up are pieces of UTF-8 characters
// and go out unchanged.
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
    // The run after the last escaped byte, or the whole text when nothing needed escaping.
    out.append(utf8.constData() + plainFrom, utf8.size() - plainFrom);
    out.append('"');
}

class NetworkImageDownloader final : public ImageDownloader {
public:
    explicit NetworkImageDownloader(ImageCredentialSource credentials = {})
        : _credentials(std::move(credentials)) {}

    // Both parameters are taken by value: the coroutine suspends at the reply, and a reference
    // could be gone by the time it resumes.
    QCoro::Task<QByteArray> download(QUrl url, Progress progress) override {
        QNetworkRequest request(url);
        // In milliseconds. It limits the time without any progress, not the whole transfer, so a
        // slow but steady download is not cut off.
        request.setTransferTimeout(30'000);
        std::optional<ImageCredentials> credentials;
        if (_credentials)
            credentials = _credentials();
        // Without a source, without a token or for a foreign origin the request goes out with no
        // header and takes the wider redirect rule below.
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
                                 // Qt reports a total of -1 when the server names no length; the
                                 // callback gets no total then.
                                 progress(received,
                                          total >= 0 ? std::optional<qint64>(total) : std::nullopt);
                             });
        }
        co_await reply.get();
        // The address is not part of any text: it carries the access token.
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        // The status is 0 when no HTTP answer arrived, as after a time-out or a failed name
        // lookup; the network error number tells those cases apart.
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
        // Throwing here keeps an empty answer from replacing a good image, since getFile never
        // reaches putFile.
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
        // Split in encoded form, where a "%26" inside a value is still escaped and cannot be taken
        // for a separator.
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
            // A null query removes the "?" as well, so an address that carried nothing but a token
            // gets the same key as one without a query.
            u.setQuery(QString());
        } else {
            // The kept pairs are already encoded, so they are to be taken as they stand.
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
        // Both kinds of slash are refused on every platform, and the colon because "C:x.jpg" names
        // a drive on Windows. QDir::filePath returns an absolute name unchanged, which would lead
        // out of the folder.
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
    // The timer comes from the configured clock, so delayed writes follow the same time as the
    // expiry checks. It must exist before load(), which may call flush() and so stop it.
    _saveTimer = clock().createTimer();
    _saveTimer->setSingleShot(true);
    connect(_saveTimer.get(), &Timer::timeout, this, [this] { flush(); });
    load();
}

ImageDiskCache::~ImageDiskCache() {
    // Saves changes that were still waiting for the timer.
    flush();
}

Clock& ImageDiskCache::clock() const {
    return _config.clock ? *_config.clock : Clock::system();
}

QString ImageDiskCache::indexFilePath() const {
    return QDir(_config.folder).filePath(_config.indexFileName);
}

// Creates the folder but not the file. A folder that cannot be made shows up when the caller opens
// the path.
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
    QByteArray bytes(qsizetype(size) + qsizetype(kImageIndexPadding), Qt::Uninitialized);
    // A failed read gives -1, which becomes length 0 below and is refused by the parser like any
    // damaged index.
    const qint64 read = file.read(bytes.data(), size);
    const size_t length = size_t(std::max<qint64>(read, 0));
    // Three outcomes: no value means the text was refused, true that at least one stored key had
    // to be cleaned, false that the file can stay as it is.
    std::optional<bool> cleaned =
        readImageIndex(bytes.constData(), length, size_t(bytes.size()), _index);
    if (!cleaned) {
        // A refused read may have inserted entries before it met the fault.
        _index.clear();
        int lost = 0;
        cleaned = salvageImageIndex(bytes.constData(), length, _index, lost);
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
    // Written at once, not after the usual delay, so that credentials taken out of old keys do not
    // linger in the file.
    if (*cleaned) {
        _dirty = true;
        flush();
    }
}

void ImageDiskCache::markDirty() {
    _dirty = true;
    // A running timer is not restarted. With the default delay, changes arriving every 100 ms are
    // still written about 1000 ms after the first, not put off without end.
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
        // Absent values are left out and read back as absent, which keeps "unknown" apart from 0.
        if (e.length) {
            text.append(",\"length\":").append(QByteArray::number(*e.length));
        }
        if (e.touchedMs) {
            text.append(",\"touched\":").append(QByteArray::number(*e.touchedMs));
        }
        text.append('}');
    }
    text.append(']');
    // QSaveFile writes to a temporary file and renames it on commit, so a failure at any step
    // leaves the previous index in place.
    QSaveFile file(createFile(_config.indexFileName));
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.commit()) {
        AppLogger::emby().warning(QStringLiteral("图片缓存索引写入失败"), file.errorString());
        // The index stays dirty. As the timer was stopped above, the next attempt comes with a
        // later change, a direct call or the destructor.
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
    // A hit needs all of this: an entry, time left on it, a plain file name and, below, the file
    // itself. A file deleted from outside is therefore downloaded again.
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
    // The request uses the full address, not the cleaned key. The index may change during the
    // wait, so `it` must not be used afterwards; putFile looks the key up anew.
    const QByteArray bytes = co_await _config.downloader->download(QUrl(url), progress);
    co_return putFile(url, bytes);
}

ImageFileResult ImageDiskCache::putFile(const QString& url, const QByteArray& bytes) {
    const QString key = imageCacheKey(url);
    // A fresh random name lets the new file be complete before the old one is deleted; a failed
    // write throws with the old entry and its file untouched.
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
    // Filled in the order the members are declared. The period is in seconds: the default
    // 3,153,600,000 adds 3,153,600,000,000 ms to the present time.
    ImageCacheEntry e{key, name, bytes.size(), now,
                      now + qint64(_config.stalePeriod.count()) * 1000};
    _index.insert(key, e);
    markDirty();
    return ImageFileResult{key, path, bytes.size(), false};
}

QList<ImageCacheEntry> ImageDiskCache::entries() const {
    return _index.values();
}

// The key is looked up as given, so it must already be in the form imageCacheKey returns.
std::optional<ImageCacheEntry> ImageDiskCache::entry(const QString& key) const {
    auto it = _index.constFind(key);
    if (it == _index.constEnd()) {
        return std::nullopt;
    }
    return *it;
}

// An entry replaced here loses its place in the index, but its file is not deleted.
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
    // An entry with an unsuitable name is still dropped, but nothing on disk is touched for it.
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
        // If a snapshot lists a key with "a.jpg" and putFile has since stored "b.jpg" for it, the
        // entry stays. Only the names are compared: a newer touch time does not save an entry.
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
    // Set by hand because flush() does nothing on a clean index; the file then holds "[]" right
    // away instead of naming deleted images until the timer fires.
    _dirty = true;
    flush();
}

#include "moc_image_disk_cache.cpp"

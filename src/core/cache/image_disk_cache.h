#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

#include <QCoro/QCoroTask>

class Clock;
class Timer;

// The key of an image address in the disk cache: the address without its
// credentials (api_key, X-Emby-Token, access_token ... and any user info), so
// neither a key nor the index file ever holds an access token, and one image
// is cached once whoever is signed in.
QString imageCacheKey(const QString& url);

// A name the cache may delete: a plain file name directly inside the cache
// folder (no separators, not "." or ".."). Guards eviction against an index
// that was edited to point elsewhere.
bool isCacheFileName(const QString& relativePath);

struct ImageCacheEntry {
    QString key;
    QString relativePath;
    std::optional<qint64> length;
    std::optional<qint64> touchedMs;  // ms since the epoch
    qint64 validTillMs = 0;           // ms since the epoch

    bool operator==(const ImageCacheEntry&) const = default;
};

struct ImageFileResult {
    QString key;
    QString filePath;
    qint64 length = 0;
    bool fromCache = false;
};

class ImageDownloadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Fetches the bytes of an image address. The address carries the access token;
// an implementation never logs it or puts it into an error text.
class ImageDownloader {
public:
    using Progress = std::function<void(qint64 received, std::optional<qint64> total)>;
    virtual ~ImageDownloader() = default;
    // Throws ImageDownloadError on a failed request or an empty body.
    virtual QCoro::Task<QByteArray> download(QUrl url, Progress progress) = 0;
};

// Over QNetworkAccessManager: 30 s transfer time-out, safe redirects only.
std::shared_ptr<ImageDownloader> makeNetworkImageDownloader();

// The signed-in client's access token and the server it belongs to.
struct ImageCredentials {
    QUrl origin;
    QByteArray token;
};
// Asked at every download: the credentials of the client of the moment, or none.
using ImageCredentialSource = std::function<std::optional<ImageCredentials>()>;
// The same downloader, which sends the token as the "X-Emby-Token" header to
// the credentials' own origin (scheme, host and port) and to no other; such a
// request follows redirects on that origin only. The address itself is sent
// as given, so the views' addresses carry no token at all.
std::shared_ptr<ImageDownloader> makeNetworkImageDownloader(ImageCredentialSource credentials);
// Same scheme, host and port (the scheme's default port when none is written).
bool isSameOrigin(const QUrl& a, const QUrl& b);

struct ImageCacheConfig {
    QString folder;
    QString indexFileName = QStringLiteral("emby_image_cache.json");
    std::chrono::seconds stalePeriod{3'153'600'000};  // 36,500 days
    qint64 maxNrOfCacheObjects = 999'999'999;
    std::shared_ptr<ImageDownloader> downloader;
    Clock* clock = nullptr;  // the system clock when null
    // How long index changes may wait before they are written together.
    std::chrono::milliseconds indexWriteDelay{1000};
};

// The disk cache of images: files directly in one folder and a JSON index of
// key, file name, length and last touch. Runs on the thread that made it;
// index writes are coalesced and the file is replaced atomically.
class ImageDiskCache : public QObject, public std::enable_shared_from_this<ImageDiskCache> {
    Q_OBJECT
public:
    explicit ImageDiskCache(ImageCacheConfig config, QObject* parent = nullptr);
    ~ImageDiskCache() override;

    const ImageCacheConfig& config() const { return _config; }
    QString folder() const { return _config.folder; }
    QString indexFilePath() const;

    // The file of an address: from the cache when present and fresh (its touch
    // time renewed), else downloaded and stored. Throws ImageDownloadError.
    virtual QCoro::Task<ImageFileResult> getFile(QString url,
                                                 ImageDownloader::Progress progress = {});

    // Stores bytes under the address's key (replacing an older file of the key).
    ImageFileResult putFile(const QString& url, const QByteArray& bytes);

    // The index as it stands, in no particular order.
    QList<ImageCacheEntry> entries() const;
    std::optional<ImageCacheEntry> entry(const QString& key) const;
    qint64 entryCount() const { return _index.size(); }
    // Adds or replaces an index entry as given (imports and seeding); the key is
    // cleaned like an address.
    void addEntry(ImageCacheEntry entry);
    // Drops an entry and deletes its file.
    void removeEntry(const QString& key);
    // Drops entries without touching files; an entry whose file name changed
    // since `expected` was taken is kept. Returns how many went.
    int removeEntriesIfUnchanged(const QList<ImageCacheEntry>& expected);
    // Forgets every entry and deletes every file the index knows.
    void emptyCache();

    // The cache file system: the path of a name inside the folder, the folder
    // created (with its parents) when missing.
    QString createFile(const QString& relativePath) const;

    // Writes the index now when it has unsaved changes; false on a write failure.
    bool flush();

protected:
    Clock& clock() const;

private:
    void load();
    void markDirty();

    ImageCacheConfig _config;
    QHash<QString, ImageCacheEntry> _index;
    std::unique_ptr<Timer> _saveTimer;
    bool _dirty = false;
};

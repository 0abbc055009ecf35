/*
 * Builds the fuzz target that writes one input as the image cache's index file and loads it with
 * ImageDiskCache. The keys that were read are checked for credentials, one known entry is added,
 * and the index is flushed. A second cache on the same folder must then list the same entries.
 * Each run starts from an empty folder, and the downloader it is given only throws.
 */
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>
#include <algorithm>

#include "core/cache/image_disk_cache.h"
#include "fuzz_driver.h"

// The image cache's index file: any text loads without a crash, no key that
// is read keeps a credential, and what was read survives a write and a reload.
namespace fuzz {

namespace {

// Gives the cache configuration a downloader that never touches the network.
class NoDownloads final : public ImageDownloader {
public:
    QCoro::Task<QByteArray> download(QUrl, Progress) override {
        // The co_return below is never reached, but it makes this function a coroutine: the
        // exception is stored in the returned task instead of leaving the call itself.
        throw ImageDownloadError("no downloads while fuzzing");
        co_return QByteArray();
    }
};

// Puts two lists in the same order before they are compared, so the order in which a cache lists
// its entries does not matter. Only the key decides, which suits lists whose keys are distinct.
QList<ImageCacheEntry> sorted(QList<ImageCacheEntry> entries) {
    std::sort(entries.begin(), entries.end(),
              [](const ImageCacheEntry& a, const ImageCacheEntry& b) { return a.key < b.key; });
    return entries;
}

}  // namespace

Target imageIndexTarget() {
    Target t;
    t.name = "image-index";
    t.seeds = {
        R"([{"key":"https://h/emby/Items/1/Images/Primary?maxHeight=300","relativePath":"a.jpg",)"
        R"("validTill":4102444800000,"length":12,"touched":1700000000000},)"
        R"({"key":"https://h/emby/Items/2/Images/Backdrop?api_key=secret","relativePath":"b.png",)"
        R"("validTill":1,"length":3}])",
        R"([{"key":"http://u:p@h/x.jpg","relativePath":"c.jpg"},{"key":"x","relativePath":"../d"}])",
        "[]",
    };
    t.dictionary = {"{\"key\":",
                    "\"relativePath\":",
                    "\"validTill\":",
                    "\"length\":",
                    "\"touched\":",
                    "?api_key=",
                    "&X-Emby-Token=",
                    "@",
                    "%40",
                    "\\u0000",
                    "\xff",
                    "18446744073709551616",
                    "[[[[[[[[",
                    "]",
                    "}",
                    ","};
    auto dir = std::make_shared<QTemporaryDir>();
    auto downloader = std::make_shared<NoDownloads>();
    t.run = [dir, downloader](const std::string& input) {
        const QString folder = dir->filePath(QStringLiteral("images"));
        // Without this, the index flushed by the previous run would still be there.
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
        ImageCacheConfig config;
        config.folder = folder;
        config.downloader = downloader;
        {
            // The inner block closes the file, and so writes out its buffer, before a cache reads
            // it.
            QFile f(QDir(folder).filePath(config.indexFileName));
            if (!f.open(QIODevice::WriteOnly))
                throw Finding("cannot write the index");
            f.write(input.data(), qint64(input.size()));
        }
        // A key keeps a credential when its address has user information or a
        // query parameter of a credential's name (in any letter case or escape).
        // A key that is no valid address is read as text: its query is what
        // follows the first "?", its user information what ends at an "@"
        // before the path.
        const auto keepsCredential = [](const QString& key) {
            const QUrl u(key);
            QString query;
            if (u.isValid()) {
                if (!u.userInfo().isEmpty())
                    return true;
                // The encoded form keeps an escaped "&" as %26, so the split below cuts only at
                // real separators. Names are decoded after that.
                query = u.query(QUrl::FullyEncoded);
            } else {
                const QString address = key.section(QLatin1Char('?'), 0, 0);
                const qsizetype host = address.indexOf(QLatin1String("://"));
                if (host >= 0 &&
                    address.section(QLatin1Char('/'), 0, 2).mid(host + 3).contains(u'@'))
                    return true;
                query = key.section(QLatin1Char('?'), 1).section(QLatin1Char('#'), 0, 0);
            }
            static const QStringList names{
                "api_key",      "apikey",      "x-emby-token", "x-mediabrowser-token",
                "access_token", "accesstoken", "token"};
            for (const QString& pair : query.split(QLatin1Char('&'))) {
                // "API%5FKEY=secret" gives the name "API%5FKEY", decoded "API_KEY", in lower case
                // "api_key", which is in the list. A pair without "=" is taken whole as a name, so
                // a bare "token" counts as well.
                const QString name =
                    QUrl::fromPercentEncoding(pair.section(QLatin1Char('='), 0, 0).toUtf8());
                if (names.contains(name.toLower()))
                    return true;
            }
            return false;
        };
        QList<ImageCacheEntry> read;
        {
            // The first cache goes out of scope before the second is made, so the second can know
            // only what the folder holds.
            auto cache = std::make_shared<ImageDiskCache>(config);
            read = sorted(cache->entries());
            for (const ImageCacheEntry& e : std::as_const(read)) {
                if (keepsCredential(e.key))
                    throw Finding("an index key keeps a credential: " + e.key.toStdString());
            }
            // This gives the reload something to compare even when the input yielded no entry. No
            // image file is put in the folder for it, yet the entry is expected back with its
            // values unchanged.
            cache->addEntry(
                {QStringLiteral("https://h/fuzz.jpg"), QStringLiteral("fuzz.jpg"), 1, 1, 1});
            if (!cache->flush())
                throw Finding("the index could not be written");
        }
        auto again = std::make_shared<ImageDiskCache>(config);
        QList<ImageCacheEntry> expected = read;
        // The input may already hold this key. The added entry is expected to replace it, so the
        // old one is removed first and the key is expected exactly once.
        expected.removeIf([](const ImageCacheEntry& e) { return e.key == u"https://h/fuzz.jpg"; });
        expected.append(
            {QStringLiteral("https://h/fuzz.jpg"), QStringLiteral("fuzz.jpg"), 1, 1, 1});
        if (sorted(again->entries()) != sorted(expected))
            throw Finding("the index changed through a write and a reload");
    };
    return t;
}

}  // namespace fuzz

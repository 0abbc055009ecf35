/*
 * Tests the image cache from its keys up to the application's manager: credentials stripped from
 * keys, one download per image, an index written late and read back even when damaged, and
 * eviction down to a size limit. The cases drive a manager over a temporary folder with a fake
 * downloader and, nearly throughout, a clock the test moves by hand. A second cache built over the
 * same folder stands for a restart. Tests that plant an index file do so before they build the
 * manager over it, and enforcement left to the event loop is awaited with QTRY checks.
 */
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <QCoro/QCoroFuture>
#include <QCoro/QCoroTask>
#include <QPromise>

#include "core/cache/app_image_cache_manager.h"
#include "core/cache/size_limited_cache_manager.h"
#include "core/foundation/state_error.h"
#include "support/pending_task.h"
#include "support/settings_fixture.h"
#include "support/test_clock.h"
#include "support/test_main.h"

namespace {

// Answers in place of the network. The address is recorded before anything can fail, so urls
// counts attempts, not successes. Since download() is a coroutine, its exception is kept in the
// task and surfaces where the task is awaited. Progress is reported once, at half of size.
class FakeDownloader : public ImageDownloader {
public:
    QCoro::Task<QByteArray> download(QUrl url, Progress progress) override {
        urls.append(url.toString());
        if (fail) {
            throw ImageDownloadError("refused");
        }
        if (progress) {
            progress(size / 2, size);
        }
        co_return QByteArray(int(size), 'x');
    }
    QStringList urls;
    qint64 size = 1000;
    bool fail = false;
};

// Both %1 places take the same number: 2 gives Items/2 with tag=t2. Different numbers thus mean
// different cache entries, while the api_key is the same in each and must not end up in a key or
// in the index.
QString imageUrl(int n) {
    return QStringLiteral(
               "https://emby.example.com/emby/Items/%1/Images/Primary?tag=t%1&api_key=SECRET")
        .arg(n);
}

// The folder must exist already, since opening a file does not create it. A failing QVERIFY here
// marks the test as failed but returns only from this helper, so the caller still runs on.
void writeFile(const QString& path, const QByteArray& bytes = "data") {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Adds up the lengths the entries record, not the sizes of the files, because the limit is tested
// with entries far larger than the files behind them. An entry without a length counts as 0.
qint64 indexTotal(const ImageDiskCache& cache) {
    qint64 total = 0;
    for (const auto& e : cache.entries()) {
        total += e.length.value_or(0);
    }
    return total;
}

// QCoro::waitFor never returns when the task throws: catch inside a coroutine.
QCoro::Task<std::optional<QString>> failureOfTask(QCoro::Task<ImageFileResult> task) {
    try {
        co_await task;
    } catch (const std::exception& e) {
        co_return QString::fromUtf8(e.what());
    }
    // No value means that the task succeeded, so a test expecting a failure has to check
    // has_value() before it looks at the text.
    co_return std::nullopt;
}

// The wrapping coroutine never throws a std::exception itself, which is what makes it fit for a
// blocking wait.
std::optional<QString> failureOf(QCoro::Task<ImageFileResult> task) {
    return resultOf(failureOfTask(std::move(task)));
}

// The future is taken by value, so the coroutine keeps its own handle to it for as long as it is
// suspended.
QCoro::Task<> waitUntilFinished(QFuture<void> future) {
    co_await future;
}

// A file that cannot be opened reads as empty. A check that some text is absent would then pass
// for a missing file, so pair it with one that the content is not empty.
QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace

class TestImageDiskCache : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> _dir;
    std::shared_ptr<FakeDownloader> _downloader;
    // The caches get this clock as a bare pointer, so it has to outlive them. They are locals of
    // the test functions and are gone before init() replaces the clock.
    std::unique_ptr<TestClock> _clock;

    // A subfolder that init() does not create, so tests that plant files have to make it first.
    // Being one level down, it also leaves room for a file that lies outside the cache but within
    // the temporary folder.
    QString folder() const { return _dir->filePath(QStringLiteral("cache")); }

    // Each call builds a separate manager over the same folder, downloader and clock, so a second
    // call sees of the first one's work only what has reached the disk.
    std::shared_ptr<SizeLimitedCacheManager> makeManager(qint64 maxBytes) {
        ImageCacheConfig config;
        config.folder = folder();
        config.downloader = _downloader;
        config.clock = _clock.get();
        return std::make_shared<SizeLimitedCacheManager>(config, maxBytes);
    }

    // Seeds an entry with a real file of `length` bytes touched at `touchedMs`.
    void seed(ImageDiskCache& cache, const QString& key, qint64 length,
              std::optional<qint64> touchedMs) {
        // The file holds at most 16 bytes while the entry records the full length, so hundreds of
        // megabytes can be simulated cheaply. The last member, the valid-till time, is the largest
        // possible value, which keeps expiry out of the eviction tests.
        const QString name = QString::number(qHash(key)) + QStringLiteral(".jpg");
        writeFile(cache.createFile(name), QByteArray(int(std::min<qint64>(length, 16)), 'x'));
        cache.addEntry({key, name, length, touchedMs, std::numeric_limits<qint64>::max()});
    }

private Q_SLOTS:
    // New objects for every test, so recorded addresses, the fail switch and the time all start
    // over.
    void init() {
        _dir = std::make_unique<QTemporaryDir>();
        _downloader = std::make_shared<FakeDownloader>();
        _clock = std::make_unique<TestClock>(TestClock::Sleeps::WaitForTime);
    }

    void keysCarryNoCredentials_data() {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("key");
        QTest::newRow("api_key last")
            << "https://h/emby/Items/1/Images/Primary?tag=abc&api_key=SECRET"
            << "https://h/emby/Items/1/Images/Primary?tag=abc";
        QTest::newRow("api_key first")
            << "https://h/emby/Items/1/Images/Primary?api_key=SECRET&maxWidth=300"
            << "https://h/emby/Items/1/Images/Primary?maxWidth=300";
        QTest::newRow("header-style token, any case")
            << "http://h:8096/emby/Users/u/Images/Primary?X-Emby-Token=S&Quality=90"
            << "http://h:8096/emby/Users/u/Images/Primary?Quality=90";
        QTest::newRow("access_token and user info") << "https://user:pw@h/img.png?access_token=S"
                                                    << "https://h/img.png";
        // %5F is the underscore, so this name means api_key once decoded. Comparing the raw text
        // alone would miss it.
        QTest::newRow("encoded name") << "https://h/a.jpg?api%5Fkey=S&x=1"
                                      << "https://h/a.jpg?x=1";
        QTest::newRow("nothing to strip") << "https://h/a.jpg?tag=1"
                                          << "https://h/a.jpg?tag=1";
        // No valid address: whatever may carry a credential goes whole.
        QTest::newRow("invalid address") << "https://u:SECRET@[h/a.jpg?api_key=SECRET#x"
                                         << "https://[h/a.jpg";
    }
    void keysCarryNoCredentials() {
        QFETCH(QString, url);
        QFETCH(QString, key);
        QCOMPARE(imageCacheKey(url), key);
    }

    void servesFromTheCacheAfterOneDownload() {
        auto cache = makeManager(SizeLimitedCacheManager::kNoLimit);
        QList<qint64> progress;
        const ImageFileResult first =
            resultOf(cache->getFile(imageUrl(1), [&](qint64 received, std::optional<qint64>) {
                progress.append(received);
            }));
        QVERIFY(!first.fromCache);
        // One report of 1000 / 2 bytes, the single call the fake downloader makes.
        QCOMPARE(progress, QList<qint64>{500});
        QVERIFY(QFile::exists(first.filePath));
        QCOMPARE(QFileInfo(first.filePath).absolutePath(), QDir(folder()).absolutePath());
        // Another user's token for the same image hits the same entry.
        const QString otherToken = QString(imageUrl(1)).replace("SECRET", "OTHER");
        const ImageFileResult second = resultOf(cache->getFile(otherToken));
        QVERIFY(second.fromCache);
        QCOMPARE(second.filePath, first.filePath);
        // Still one address after two requests: the second never reached the downloader.
        QCOMPARE(_downloader->urls.size(), 1);
        // The download itself used the address with its token.
        QVERIFY(_downloader->urls[0].contains("api_key=SECRET"));
    }

    void indexIsWrittenLaterAndHoldsNoToken() {
        auto cache = makeManager(SizeLimitedCacheManager::kNoLimit);
        for (int i = 0; i < 3; ++i) {
            resultOf(cache->getFile(imageUrl(i)));
        }
        // Writes are coalesced: nothing yet, then one write when the delay passes.
        QVERIFY(!QFile::exists(cache->indexFilePath()));
        // Moving the clock is what lets the delayed write happen; no real time has to pass.
        _clock->advance(1000);
        const QByteArray index = readAll(cache->indexFilePath());
        // Needed for the two checks that follow, which an empty result from a missing file would
        // satisfy as well.
        QVERIFY(!index.isEmpty());
        QVERIFY(!index.contains("SECRET"));
        QVERIFY(!index.contains("api_key"));
        QVERIFY(index.contains("Images/Primary?tag=t1"));

        // A new cache over the same folder reads the index back.
        ImageCacheConfig config;
        config.folder = folder();
        config.downloader = _downloader;
        config.clock = _clock.get();
        // The plain cache class without a size limit is enough to read the index the manager
        // wrote.
        ImageDiskCache reopened(config);
        QCOMPARE(reopened.entryCount(), 3);
        QVERIFY(resultOf(reopened.getFile(imageUrl(2))).fromCache);
    }

    void unusualKeysSurviveTheIndex() {
        ImageCacheConfig config;
        config.folder = folder();
        config.clock = _clock.get();
        // Non-ASCII letters, quotes, a backslash and a tab in one key: each has to come through
        // the JSON index unchanged.
        const QString odd = QStringLiteral("file:///图片/\"quoted\"\\back\tslash.jpg");
        {
            ImageDiskCache cache(config);
            cache.addEntry({odd, "odd.jpg", 5, 7, 9});
            // Writes the index at once. The clock is never moved in this test, so the delayed
            // write would not come.
            QVERIFY(cache.flush());
        }
        ImageDiskCache reopened(config);
        // Both the lookup and the expected entry use imageCacheKey(odd), the form under which the
        // entry is stored.
        QCOMPARE(reopened.entry(imageCacheKey(odd)),
                 std::optional<ImageCacheEntry>({imageCacheKey(odd), "odd.jpg", 5, 7, 9}));
    }

    void tokensInAnOldIndexAreCleanedOnLoad() {
        QDir().mkpath(folder());
        writeFile(QDir(folder()).filePath("a.jpg"));
        writeFile(QDir(folder()).filePath("emby_image_cache.json"),
                  R"([{"key":"https://h/a.jpg?api_key=SECRET","relativePath":"a.jpg","length":4,)"
                  R"("touched":1,"validTill":99999999999999}, {"key":3}, "junk"])");
        auto cache = makeManager(SizeLimitedCacheManager::kNoLimit);
        // The object with a number as its key and the bare text are dropped, and the sound entry
        // beside them is kept.
        QCOMPARE(cache->entryCount(), 1);
        QVERIFY(cache->entry("https://h/a.jpg").has_value());
        // Neither flush() nor the clock was used, so the cleaned file has to come from the load
        // itself and not from the delayed write.
        QVERIFY(!readAll(cache->indexFilePath()).contains("SECRET"));
    }

    // Keys that may hold a credential are cleaned on load and the index rewritten;
    // every other key is taken as it stands and the file left alone.
    void keysOfAnOldIndexAreCheckedOnLoad_data() {
        QTest::addColumn<QString>("jsonKey");  // as the file spells it
        QTest::addColumn<QString>("key");      // what that spelling means
        QTest::addColumn<bool>("cleaned");
        const QString plain = QStringLiteral("https://h/Items/1/Images/Primary?tag=a&maxWidth=400");
        QTest::newRow("nothing to clean") << plain << plain << false;
        QTest::newRow("upper-case name") << "https://h/a.jpg?tag=1&API_KEY=SECRET"
                                         << "https://h/a.jpg?tag=1&API_KEY=SECRET" << true;
        QTest::newRow("token in mixed case") << "https://h/a.jpg?tag=1&X-Emby-ToKeN=SECRET"
                                             << "https://h/a.jpg?tag=1&X-Emby-ToKeN=SECRET" << true;
        QTest::newRow("user info") << "https://u:SECRET@h/a.jpg"
                                   << "https://u:SECRET@h/a.jpg" << true;
        QTest::newRow("user info behind a JSON escape") << "https://u:SECRET\\u0040h/a.jpg"
                                                        << "https://u:SECRET@h/a.jpg" << true;
        // %74 is the letter t, so the parameter is really called token.
        QTest::newRow("name hidden by a percent escape")
            << "https://h/a.jpg?tag=1&%74oken=SECRET"
            << "https://h/a.jpg?tag=1&%74oken=SECRET" << true;
        // The letters "key" inside a path are no parameter name, so this entry must not cause a
        // rewrite.
        QTest::newRow("'key' in the path only") << "https://h/monkey.jpg"
                                                << "https://h/monkey.jpg" << false;
        QTest::newRow("beyond ASCII") << QString::fromUtf8("https://h/图片.jpg?tag=1")
                                      << QString::fromUtf8("https://h/图片.jpg?tag=1") << false;
        QTest::newRow("beyond ASCII, with a credential")
            << QString::fromUtf8("https://h/图片.jpg?tag=1&api_key=SECRET")
            << QString::fromUtf8("https://h/图片.jpg?tag=1&api_key=SECRET") << true;
    }
    void keysOfAnOldIndexAreCheckedOnLoad() {
        QFETCH(QString, jsonKey);
        QFETCH(QString, key);
        QFETCH(bool, cleaned);
        QDir().mkpath(folder());
        writeFile(QDir(folder()).filePath("a.jpg"));
        const QString indexPath = QDir(folder()).filePath("emby_image_cache.json");
        const QByteArray index = "[{\"key\":\"" + jsonKey.toUtf8() +
                                 "\",\"relativePath\":\"a.jpg\",\"length\":4,\"touched\":1,"
                                 "\"validTill\":99999999999999}]";
        writeFile(indexPath, index);
        auto cache = makeManager(SizeLimitedCacheManager::kNoLimit);
        // A cleaned key has to equal what imageCacheKey() makes of it today, so a later request
        // for the same image finds the entry. An untouched key must come back exactly as the file
        // had it.
        const QString expected = cleaned ? imageCacheKey(key) : key;
        QCOMPARE(cache->entryCount(), 1);
        QCOMPARE(cache->entries().first().key, expected);
        // Guards the table itself: a row marked as not cleaned but holding a credential would fail
        // here.
        QVERIFY(!expected.contains("SECRET"));
        // The bytes may differ only when something was cleaned. Rewriting in every case would fail
        // the rows marked false.
        QCOMPARE(readAll(indexPath) != index, cleaned);
    }

    // Each member is read from its first occurrence; one of another type reads as absent,
    // and an entry without a text key and file name is dropped.
    void entryMembersOfTheIndex_data() {
        QTest::addColumn<QByteArray>("entry");
        QTest::addColumn<bool>("kept");
        QTest::addColumn<QString>("path");
        QTest::addColumn<qint64>("length");   // -1: absent
        QTest::addColumn<qint64>("touched");  // -1: absent
        QTest::addColumn<qint64>("validTill");
        QTest::newRow("in another order")
            << QByteArray(
                   "{\"validTill\":9,\"touched\":7,\"length\":5,\"relativePath\":"
                   "\"a.jpg\",\"key\":\"https://h/a.jpg\"}")
            << true << "a.jpg" << qint64(5) << qint64(7) << qint64(9);
        // The second key, path and length are ignored. The members left out read as absent, or as
        // 0 for validTill, which has no absent state.
        QTest::newRow("repeated members, the first counts")
            << QByteArray(
                   "{\"key\":\"https://h/a.jpg\",\"key\":\"https://h/b.jpg\","
                   "\"relativePath\":\"a.jpg\",\"relativePath\":\"b.jpg\","
                   "\"length\":5,\"length\":6}")
            << true << "a.jpg" << qint64(5) << qint64(-1) << qint64(0);
        // 4.5 is no integer, null no number and "9" a text, so all three count as absent, yet the
        // entry itself stays.
        QTest::newRow("numbers of other kinds")
            << QByteArray(
                   "{\"key\":\"https://h/a.jpg\",\"relativePath\":\"a.jpg\","
                   "\"length\":4.5,\"touched\":null,\"validTill\":\"9\"}")
            << true << "a.jpg" << qint64(-1) << qint64(-1) << qint64(0);
        // The later text key does not make up for the first one: the first occurrence decides, and
        // since it is a number the entry has no usable key.
        QTest::newRow("first key not a text")
            << QByteArray(
                   "{\"key\":3,\"key\":\"https://h/a.jpg\",\"relativePath\":"
                   "\"a.jpg\"}")
            << false << "" << qint64(-1) << qint64(-1) << qint64(0);
        QTest::newRow("no file name") << QByteArray("{\"key\":\"https://h/a.jpg\",\"length\":5}")
                                      << false << "" << qint64(-1) << qint64(-1) << qint64(0);
    }
    void entryMembersOfTheIndex() {
        QFETCH(QByteArray, entry);
        QFETCH(bool, kept);
        QFETCH(QString, path);
        QFETCH(qint64, length);
        QFETCH(qint64, touched);
        QFETCH(qint64, validTill);
        QDir().mkpath(folder());
        writeFile(QDir(folder()).filePath("emby_image_cache.json"), "[" + entry + "]");
        auto cache = makeManager(SizeLimitedCacheManager::kNoLimit);
        QCOMPARE(cache->entryCount(), kept ? 1 : 0);
        if (!kept)
            return;
        // The table holds plain numbers, so -1 is turned back into "no value" here.
        auto optional = [](qint64 v) { return v < 0 ? std::nullopt : std::optional<qint64>(v); };
        QCOMPARE(cache->entry("https://h/a.jpg"),
                 std::optional<ImageCacheEntry>(
                     {"https://h/a.jpg", path, optional(length), optional(touched), validTill}));
    }

    // A fault anywhere in an entry, also in a member no entry uses, costs that
    // entry; the entries beside it are kept, and so are sound members of any kind.
    void aFaultCostsTheEntryItSitsIn_data() {
        QTest::addColumn<QByteArray>("index");
        QTest::addColumn<QStringList>("kept");
        // Leaves the object open, without its closing brace, so that a row can add a member to it.
        // b and c are closed straight away, while a is closed by each row that needs it whole.
        const auto entry = [](const char* name) -> QByteArray {
            return "{\"key\":\"https://h/" + QByteArray(name) + "\",\"relativePath\":\"" +
                   QByteArray(name) + "\"";
        };
        const QByteArray a = entry("a.jpg");
        const QByteArray b = entry("b.jpg") + "}";
        const QByteArray c = entry("c.jpg") + "}";
        // The two depths lie on either side of what the reader accepts: 1,000 brackets inside a
        // member still pass, 1,100 cost the entry, but not its neighbours.
        const QByteArray nested1000 = QByteArray(1000, '[') + QByteArray(1000, ']');
        const QByteArray nested1100 = QByteArray(1100, '[') + QByteArray(1100, ']');
        const QStringList all{"a.jpg", "b.jpg", "c.jpg"};
        const QStringList others{"b.jpg", "c.jpg"};
        QTest::newRow("sound extra members")
            << "[" + b + "," + a + ",\"x\":[1,-2.5e3,\"t\",{\"y\":[true,false,null]}]}, 7, \"s\"," +
                   c + "]"
            << all;
        QTest::newRow("bad literal in an extra member")
            << "[" + b + "," + a + ",\"x\":[1,{\"y\":[fals]}]}," + c + "]" << others;
        QTest::newRow("bad number in an extra member")
            << "[" + b + "," + a + ",\"x\":01}," + c + "]" << others;
        QTest::newRow("bad escape in an extra member")
            << "[" + b + "," + a + ",\"x\":\"\\q\"}," + c + "]" << others;
        QTest::newRow("bad escape in the key")
            << "[" + b + ",{\"key\":\"https://h/\\qa.jpg\",\"relativePath\":\"a.jpg\"}," + c + "]"
            << others;
        QTest::newRow("invalid UTF-8 in the key")
            << "[" + b + ",{\"key\":\"https://h/\xff.jpg\",\"relativePath\":\"a.jpg\"}," + c + "]"
            << others;
        // This is 2 to the power of 64, one more than the largest unsigned 64-bit number.
        QTest::newRow("integer beyond 64 bits")
            << "[" + b + "," + a + ",\"x\":18446744073709551616}," + c + "]" << others;
        QTest::newRow("bad element after the entries")
            << "[" + b + "," + a + "}, nul]" << QStringList{"a.jpg", "b.jpg"};
        // Only the closing bracket of the list is missing. Every entry is complete, so none is
        // lost, unlike in the next row, where the last entry lacks its own brace.
        QTest::newRow("last byte missing") << "[" + b + "," + c + "," + a + "}" << all;
        QTest::newRow("last entry cut short") << "[" + b + "," + c + "," + a << others;
        QTest::newRow("text after the list")
            << "[" + b + "," + a + "}] x" << QStringList{"a.jpg", "b.jpg"};
        QTest::newRow("white space after the list") << "[" + a + "}]\n  " << QStringList{"a.jpg"};
        // Without the comma neither copy of a is kept, but reading picks up again in time for c.
        QTest::newRow("missing comma") << "[" + b + "," + a + "} " + a + "}," + c + "]" << others;
        QTest::newRow("trailing comma")
            << "[" + b + "," + a + "},]" << QStringList{"a.jpg", "b.jpg"};
        QTest::newRow("nested 1,000 deep")
            << "[" + a + ",\"x\":" + nested1000 + "}]" << QStringList{"a.jpg"};
        QTest::newRow("nested 1,100 deep")
            << "[" + b + "," + a + ",\"x\":" + nested1100 + "}," + c + "]" << others;
        QTest::newRow("not a list") << a + "}" << QStringList{};
        QTest::newRow("empty file") << QByteArray() << QStringList{};
    }
    void aFaultCostsTheEntryItSitsIn() {
        QFETCH(QByteArray, index);
        QFETCH(QStringList, kept);
        QDir().mkpath(folder());
        const QString file = QDir(folder()).filePath("emby_image_cache.json");
        writeFile(file, index);
        auto cache = makeManager(SizeLimitedCacheManager::kNoLimit);
        QStringList paths;
        for (const ImageCacheEntry& e : cache->entries())
            paths << e.relativePath;
        // Sorted because the order of the entries is not part of the test; the expected lists are
        // in name order.
        paths.sort();
        QCOMPARE(paths, kept);
        // What could be read is what the index file holds from now on.
        if (kept.isEmpty())
            return;
        // The first manager is still alive and was never flushed, so the second can only find
        // these entries in the file.
        auto again = makeManager(SizeLimitedCacheManager::kNoLimit);
        QCOMPARE(again->entryCount(), qint64(kept.size()));
    }

    void unreadableIndexStartsEmpty() {
        QDir().mkpath(folder());
        writeFile(QDir(folder()).filePath("emby_image_cache.json"), "{not json");
        auto cache = makeManager(1000);
        QCOMPARE(cache->entryCount(), 0);
        // An index that cannot be read must not stop the cache from working: the image is simply
        // downloaded again.
        QVERIFY(!resultOf(cache->getFile(imageUrl(1))).fromCache);
    }

    void failedDownloadStoresNothing() {
        auto cache = makeManager(SizeLimitedCacheManager::kNoLimit);
        _downloader->fail = true;
        const auto failure = failureOf(cache->getFile(imageUrl(1)));
        QVERIFY(failure.has_value());
        // The failure text may be logged or shown, so it must not carry the token of the address
        // that failed.
        QVERIFY(!failure->contains("SECRET"));
        QCOMPARE(cache->entryCount(), 0);
    }

    void staysWithinItsLimitAfterABurst() {
        const qint64 limit = 10'000;
        auto cache = makeManager(limit);
        // 30 images of 1000 bytes within 30 seconds: only the first schedules an
        // enforcement, and then nothing is over the limit yet.
        for (int i = 0; i < 30; ++i) {
            resultOf(cache->getFile(imageUrl(i)));
            _clock->advance(900);
        }
        // The enforcement finishes in the event loop, so the count is polled instead of read once.
        QTRY_COMPARE(cache->enforcementCount(), 1);
        QCOMPARE(indexTotal(*cache), 30'000);
        // The next image after the interval enforces the limit.
        _clock->advance(5'000);
        // The loop moved the clock by 30 × 900 = 27,000 ms; with 5,000 more it stands 32,000 ms
        // after the first image. This request is therefore the first that may start another
        // enforcement.
        resultOf(cache->getFile(imageUrl(30)));
        QTRY_COMPARE(cache->enforcementCount(), 2);
        // The target is 90 % of the limit, 9,000 bytes. 31 images make 31,000, so the 22 oldest,
        // numbers 0 to 21, go and the nine from 22 to 30 stay.
        QVERIFY(indexTotal(*cache) <= 9'000);
        QCOMPARE(cache->entryCount(), 9);
        // The newest stay, the oldest went, and their files with them.
        QVERIFY(cache->entry(imageCacheKey(imageUrl(30))).has_value());
        QVERIFY(cache->entry(imageCacheKey(imageUrl(22))).has_value());
        QVERIFY(!cache->entry(imageCacheKey(imageUrl(21))).has_value());
        const QStringList files = QDir(folder()).entryList(QDir::Files);
        QCOMPARE(files.size(), 9 + 1);  // the images and the index
        QVERIFY(!readAll(cache->indexFilePath()).contains("SECRET"));
    }

    void evictsOnlyAboveTheLimit_data() {
        QTest::addColumn<qint64>("total");
        QTest::addColumn<bool>("evicts");
        QTest::newRow("at the limit") << qint64(500 * 1'048'576) << false;
        QTest::newRow("one byte over") << qint64(500 * 1'048'576 + 1) << true;
    }
    void evictsOnlyAboveTheLimit() {
        QFETCH(qint64, total);
        QFETCH(bool, evicts);
        const qint64 limit = AppImageCacheManager::limitBytesFor(std::nullopt);
        auto cache = makeManager(limit);
        // 100 entries of total/100 bytes and the rest in the newest one.
        const qint64 each = total / 100;
        for (int i = 0; i < 100; ++i) {
            // The newest entry takes the remainder of the division. For 524,288,001 bytes, 99
            // entries get 5,242,880 each and the last 5,242,881, so the sum is exactly the total
            // of the row.
            const qint64 length = i == 99 ? total - each * 99 : each;
            seed(*cache, QStringLiteral("https://h/%1.jpg").arg(i), length, 1000 + i);
        }
        resultOf(cache->triggerEnforce());
        if (!evicts) {
            QCOMPARE(cache->entryCount(), 100);
            return;
        }
        // The target is 471,859,200 bytes. After ten evictions 471,859,201 are left, one byte too
        // many, so an eleventh goes and 466,616,321 remain.
        QVERIFY(indexTotal(*cache) <= std::llround(double(limit) * 0.9));
        // Down to 90 %, not further: one entry more would be above the target.
        QVERIFY(indexTotal(*cache) + each > std::llround(double(limit) * 0.9));
        QVERIFY(!cache->entry("https://h/0.jpg").has_value());
        QVERIFY(cache->entry("https://h/99.jpg").has_value());
    }

    void entriesWithoutTouchTimeAreNeverEvicted() {
        auto cache = makeManager(1000);
        seed(*cache, "https://h/untouched.jpg", 800, std::nullopt);
        seed(*cache, "https://h/a.jpg", 200, 1);
        seed(*cache, "https://h/b.jpg", 200, 2);
        seed(*cache, "https://h/c.jpg", 200, 3);
        // 1,400 bytes against a limit of 1,000, with a target of 900. Dropping a and b leaves
        // 1,000, so c has to go too, which leaves the 800 of the entry without a touch time.
        resultOf(cache->triggerEnforce());
        QCOMPARE(cache->entryCount(), 1);
        QVERIFY(cache->entry("https://h/untouched.jpg").has_value());
    }

    void noLimitMeansNoEvictionAndNoOrphanCleanUp() {
        auto cache = makeManager(0);
        // A limit of zero is turned into kNoLimit and not taken as "keep nothing", so five billion
        // recorded bytes stay.
        QCOMPARE(cache->maxBytes(), SizeLimitedCacheManager::kNoLimit);
        for (int i = 0; i < 5; ++i) {
            seed(*cache, QStringLiteral("https://h/%1.jpg").arg(i), 1'000'000'000, i);
        }
        writeFile(QDir(folder()).filePath("stray.bin"));
        resultOf(cache->triggerEnforce());
        QCOMPARE(cache->entryCount(), 5);
        QVERIFY(QFile::exists(QDir(folder()).filePath("stray.bin")));
    }

    void twoImagesTenSecondsApartEnforceOnce() {
        auto cache = makeManager(1'000'000);
        resultOf(cache->getFile(imageUrl(1)));
        _clock->advance(10'000);
        resultOf(cache->getFile(imageUrl(2)));
        QTRY_COMPARE(cache->enforcementCount(), 1);
        // Gives a second enforcement, had one been queued, the chance to run before the count is
        // checked again.
        QCoreApplication::processEvents();
        QCOMPARE(cache->enforcementCount(), 1);
    }

    void requestsDuringAnEnforcementCollapseIntoOneRerun() {
        auto cache = makeManager(1'000'000);
        writeFile(cache->createFile("stray.bin"));
        // The forced enforcement is held before its orphan scan until the test opens it.
        QPromise<void> scanGate;
        scanGate.start();
        // Has to be set before the enforcement starts. The function holds its own copy of the
        // future and makes a new waiting task at each call, so a rerun after finish() passes
        // straight through.
        cache->setOrphanScanGate(
            [opened = scanGate.future()] { return waitUntilFinished(opened); });
        // A forced enforcement is running ...
        QCoro::Task<> forced = cache->triggerEnforce();
        // The task has already begun although nobody has awaited it yet; it now hangs at the gate.
        QVERIFY(cache->isEnforcing());
        // ... while images are served and another clean-up is forced.
        resultOf(cache->getFile(imageUrl(1)));
        resultOf(cache->getFile(imageUrl(2)));
        resultOf(cache->triggerEnforce());
        // The second forced call came back while the first was still held: it left a request for a
        // rerun instead of waiting. If it waited, this test would hang, since the gate opens only
        // further down.
        QVERIFY(cache->isEnforcing());
        QCOMPARE(cache->enforcementCount(), 0);
        QVERIFY(QFile::exists(QDir(folder()).filePath("stray.bin")));
        scanGate.finish();
        resultOf(std::move(forced));
        // Three requests came in during the held run, two from images and one forced, yet they add
        // a single rerun: 1 + 1 = 2.
        QTRY_COMPARE(cache->enforcementCount(), 2);
        QTRY_VERIFY(!cache->isEnforcing());
        QCoreApplication::processEvents();
        QCOMPARE(cache->enforcementCount(), 2);
        QVERIFY(!QFile::exists(QDir(folder()).filePath("stray.bin")));
    }

    void orphansGoOnlyWhenForced() {
        auto cache = makeManager(1'000'000);
        resultOf(cache->getFile(imageUrl(1)));  // schedules an enforcement
        writeFile(QDir(folder()).filePath("stray.jpg"));
        QDir(folder()).mkpath("sub");
        writeFile(QDir(folder()).filePath("sub/inner.jpg"));
        // Puts the index on disk before the forced clean-up, so the later check that it survives
        // has a file to look at.
        cache->flush();
        // Waits for the enforcement that the image request scheduled, so that the check on the
        // stray file really comes after an unforced run.
        QTRY_COMPARE(cache->enforcementCount(), 1);
        QVERIFY(QFile::exists(QDir(folder()).filePath("stray.jpg")));

        resultOf(cache->triggerEnforce());
        QVERIFY(!QFile::exists(QDir(folder()).filePath("stray.jpg")));
        QVERIFY(QFile::exists(cache->indexFilePath()));
        // The clean-up looks at the files directly in the folder and leaves subfolders alone.
        QVERIFY(QFile::exists(QDir(folder()).filePath("sub/inner.jpg")));
        QVERIFY(resultOf(cache->getFile(imageUrl(1))).fromCache);
    }

    void evictionNeverDeletesOutsideTheFolder() {
        const QString outside = _dir->filePath("outside.txt");
        writeFile(outside, QByteArray(10, 'o'));
        QDir().mkpath(folder());
        writeFile(QDir(folder()).filePath("emby_image_cache.json"),
                  R"([{"key":"https://h/evil.jpg","relativePath":"../outside.txt","length":5000,)"
                  R"("touched":1,"validTill":99999999999999}])");
        // The planted length of 5,000 is above this limit of 1,000, so the clean-up has every
        // reason to pick the entry whose path leads out of the folder.
        auto cache = makeManager(1000);
        resultOf(cache->triggerEnforce());
        QVERIFY(QFile::exists(outside));
        // The entry has to disappear although its file may not be touched; otherwise it would
        // count against the limit for good.
        QCOMPARE(cache->entryCount(), 0);
        // Nor is it served from there.
        QVERIFY(!resultOf(cache->getFile("https://h/evil.jpg")).fromCache);
    }

    void limitFromTheSetting_data() {
        QTest::addColumn<std::optional<qint64>>("settingMb");
        QTest::addColumn<qint64>("bytes");
        QTest::newRow("absent") << std::optional<qint64>() << qint64(524'288'000);
        QTest::newRow("3") << std::optional<qint64>(3) << qint64(3'145'728);
        // Zero and negative settings both mean -1, no limit. Only an absent setting gives the
        // default of 500 × 1,048,576 bytes.
        QTest::newRow("0") << std::optional<qint64>(0) << qint64(-1);
        QTest::newRow("negative") << std::optional<qint64>(-5) << qint64(-1);
    }
    void limitFromTheSetting() {
        QFETCH(std::optional<qint64>, settingMb);
        QFETCH(qint64, bytes);
        QCOMPARE(AppImageCacheManager::limitBytesFor(settingMb), bytes);
    }

    void appManagerAppliesClearsAndMeasures() {
        SettingsFixture settings;
        QTemporaryDir data;
        const QString cacheDir = data.filePath(QStringLiteral("cache"));
        AppImageCacheManager::Options options;
        options.folder = [cacheDir] { return cacheDir; };
        options.downloader = _downloader;
        options.clock = _clock.get();
        AppImageCacheManager images(settings.config(), options);
        // Clearing before any manager was built has to work too.
        resultOf(images.clearCache());

        auto first = images.manager();
        QCOMPARE(first->maxBytes(), 524'288'000);
        QCOMPARE(images.manager(), first);
        resultOf(first->getFile(imageUrl(1)));
        // Without this the index would still be waiting for its delayed write and have no size to
        // add.
        first->flush();
        const qint64 indexSize = QFileInfo(first->indexFilePath()).size();
        // The measured size covers everything in the folder: the 1,000 bytes of the image and the
        // index file.
        QCOMPARE(resultOf(images.getCacheSizeBytes()), 1000 + indexSize);

        // A new limit builds a new manager and cleans orphans at once.
        writeFile(QDir(cacheDir).filePath("stray.bin"));
        settings.config().setInt(QStringLiteral("image_cache_max_mb"), 2);
        resultOf(images.applyLimit());
        auto second = images.manager();
        QVERIFY(second != first);
        QCOMPARE(second->maxBytes(), 2 * 1'048'576);
        QVERIFY(!QFile::exists(QDir(cacheDir).filePath("stray.bin")));
        // The new manager knows the image only through the index on disk, so changing the limit
        // does not cost the cached images.
        QVERIFY(resultOf(second->getFile(imageUrl(1))).fromCache);

        resultOf(images.clearCache());
        QVERIFY(!QDir(cacheDir).exists());
        QCOMPARE(resultOf(images.getCacheSizeBytes()), 0);
        auto third = images.manager();
        // second itself is still alive here, held by this test, so the two addresses can be
        // compared reliably.
        QVERIFY(third != second);
        QVERIFY(!resultOf(third->getFile(imageUrl(1))).fromCache);
        // clearCache() removed the folder itself, and the next download has to bring it back.
        QVERIFY(QDir(cacheDir).exists());
    }

    void failedBuildIsMarkedUntilApplied() {
        SettingsFixture settings;
        QTemporaryDir data;
        // The data folder is not there yet on the first build.
        bool ready = false;
        AppImageCacheManager::Options options;
        options.folder = [&] {
            if (!ready) {
                throw StateError("ZirvPaths not initialized");
            }
            return data.filePath(QStringLiteral("cache"));
        };
        options.downloader = _downloader;
        AppImageCacheManager images(settings.config(), options);
        QVERIFY_THROWS_EXCEPTION(StateError, images.manager());
        // The folder would now be available, so if the next call still throws, the failure was
        // remembered and not met anew. Only applyLimit() lifts the mark and lets a manager be
        // built.
        ready = true;
        // Still marked: no new attempt.
        QVERIFY_THROWS_EXCEPTION(StateError, images.manager());
        resultOf(images.applyLimit());
        QVERIFY(images.manager() != nullptr);
    }
};

ZIRV_TEST_MAIN(TestImageDiskCache)
#include "tst_image_disk_cache.moc"

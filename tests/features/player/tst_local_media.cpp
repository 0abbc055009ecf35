/*
 * Checks, table by table, what the player's initialization helper derives from an address or path
 * without a server. The first two tables cover single decisions, whether an address is local and
 * which container a path names; the last two cover the item and playback information built from a
 * path. The paths in the first three tables are plain strings that need no file on disk. Only the
 * playback information test creates one, because the size depends on it.
 */
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <optional>

#include "features/player/playback/player_initialization_helper.h"
#include "support/test_main.h"

using Helper = PlayerInitializationHelper;

// QTest::addColumn accepts only types known to Qt's meta-type system, so both column types are
// declared before the tables use them.
Q_DECLARE_METATYPE(domain::MediaType)
Q_DECLARE_METATYPE(std::optional<qint64>)

// A local file's playback: the test that tells a local address from a
// network one, the container named by a path, and the synthetic item and
// playback information built from the path alone.
class TestLocalMedia : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void theLocalUrlTest_data() {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("local");
        QTest::newRow("a path") << "/videos/a.mkv" << true;
        QTest::newRow("a Windows path") << "C:\\Videos\\a.mkv" << true;
        QTest::newRow("a file address") << "file:///videos/a.mkv" << true;
        QTest::newRow("http on 127.0.0.1") << "http://127.0.0.1:8096/emby/Videos/1/stream" << true;
        QTest::newRow("https on localhost") << "https://localhost/v.mkv" << true;
        QTest::newRow("http on ::1") << "http://[::1]:8096/v.mkv" << true;
        // Another loopback address still counts as network, which lets a test on one machine play
        // a network stream.
        QTest::newRow("http on 127.0.0.2") << "http://127.0.0.2:8096/v.mkv" << false;
        QTest::newRow("https elsewhere") << "https://emby.example/v.mkv" << false;
        // The scheme is matched by case, so the same host that is local in lower case is not local
        // here.
        QTest::newRow("upper-case scheme") << "HTTP://127.0.0.1/v.mkv" << false;
        QTest::newRow("another scheme on localhost") << "rtsp://localhost/v" << false;
        QTest::newRow("smb") << "smb://nas/v.mkv" << false;
        // The bracket is never closed, so no host can be read; the answer is then false, not a
        // fallback to treating the text as a path.
        QTest::newRow("http that does not parse") << "http://[bad/v.mkv" << false;
    }
    void theLocalUrlTest() {
        QFETCH(QString, url);
        QFETCH(bool, local);
        QCOMPARE(Helper::isLocalMediaUrl(url), local);
    }

    // The container is the lower-cased extension of the last path segment, and mkv whenever no
    // usable extension is found.
    void theContainerOfAPath_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("container");
        QTest::newRow("episode") << "/v/The.Show.S01E02.1080p.mkv"
                                 << "mkv";
        QTest::newRow("film") << "/v/The.Film.2019.mp4"
                              << "mp4";
        QTest::newRow("Windows path, capitals") << "C:\\Videos\\clip.TS"
                                                << "ts";
        // The only dot belongs to the directory, so `d/file` must not be taken for an extension.
        QTest::newRow("no dot after the separator") << "/v/dir.d/file"
                                                    << "mkv";
        QTest::newRow("no dot") << "/v/file"
                                << "mkv";
        // Five characters is the longest extension accepted: `abcde` is kept in the next row,
        // while `sixchr` falls back to mkv.
        QTest::newRow("six characters") << "/v/a.sixchr"
                                        << "mkv";
        QTest::newRow("five characters") << "/v/a.abcde"
                                         << "abcde";
        QTest::newRow("nothing after the dot") << "/v/a."
                                               << "mkv";
        QTest::newRow("a trailing slash is ignored") << "/v/a.webm/"
                                                     << "webm";
        // Without a separator the name is not searched for an extension, so even clip.mp4 gives
        // mkv.
        QTest::newRow("no separator") << "clip.mp4"
                                      << "mkv";
    }
    void theContainerOfAPath() {
        QFETCH(QString, path);
        QFETCH(QString, container);
        QCOMPARE(Helper::localContainer(path), container);
    }

    // `seriesName` only says whether the item's series name is set; when it is, it must equal
    // `name`. `index` is the episode and `parentIndex` the season.
    void theSyntheticItem_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<domain::MediaType>("type");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("seriesName");
        QTest::addColumn<std::optional<qint64>>("index");
        QTest::addColumn<std::optional<qint64>>("parentIndex");
        QTest::addColumn<std::optional<qint64>>("year");
        const std::optional<qint64> none;
        // S01E02 gives season 1 and episode 2, the title ends before the tag, and 1080p is not
        // mistaken for a year.
        QTest::newRow("an episode")
            << "/v/The.Show.S01E02.1080p.mkv" << domain::MediaType::episode << "The Show" << true
            << std::optional<qint64>(2) << std::optional<qint64>(1) << none;
        QTest::newRow("a film") << "/v/The.Film.2019.mp4" << domain::MediaType::movie << "The Film"
                                << false << none << none << std::optional<qint64>(2019);
        // A season without an episode makes a plain video, not an episode. The season is kept, but
        // the 2019 after it is not reported as the year.
        QTest::newRow("a season tag only")
            << "/v/The.Show.S02.2019.mkv" << domain::MediaType::video << "The Show" << false << none
            << std::optional<qint64>(2) << none;
        QTest::newRow("a Windows path") << "C:\\Videos\\Some.Clip.TS" << domain::MediaType::movie
                                        << "Some Clip" << false << none << none << none;
        // The `name` parameter wins over the address's own path (`play`), and the parameter after
        // it does not leak into the title.
        QTest::newRow("the name of a local http address")
            << "http://127.0.0.1:8080/play?name=Other.Show.S03E04.mkv&x=1"
            << domain::MediaType::episode << "Other Show" << true << std::optional<qint64>(4)
            << std::optional<qint64>(3) << none;
        // With no `name` parameter the last path segment is parsed like a file name.
        QTest::newRow("an http address without a name")
            << "http://127.0.0.1:8080/media/Movie.2001.mkv" << domain::MediaType::movie << "Movie"
            << false << none << none << std::optional<qint64>(2001);
        // In this fallback the name keeps its extension, unlike in the parsed rows.
        QTest::newRow("nothing the parser can use keeps the name")
            << "/v/notes.srt" << domain::MediaType::video << "notes.srt" << false << none << none
            << none;
    }
    void theSyntheticItem() {
        QFETCH(QString, path);
        QFETCH(domain::MediaType, type);
        QFETCH(QString, name);
        QFETCH(bool, seriesName);
        QFETCH(std::optional<qint64>, index);
        QFETCH(std::optional<qint64>, parentIndex);
        QFETCH(std::optional<qint64>, year);
        const domain::MediaItem item = Helper::buildLocalMediaItem(path);
        // The id is the whole path or address as given, not the parsed name.
        QCOMPARE(item.id, path);
        QCOMPARE(item.path, std::optional<QString>(path));
        QCOMPARE(item.type, type);
        QCOMPARE(item.name, name);
        QCOMPARE(item.seriesName, seriesName ? std::optional<QString>(name) : std::nullopt);
        QCOMPARE(item.indexNumber, index);
        QCOMPARE(item.parentIndexNumber, parentIndex);
        QCOMPARE(item.productionYear, year);
        QCOMPARE(item.serverId, std::optional<QString>("local"));
        QVERIFY(!item.isPlayed);
        QVERIFY(!item.isFavorite);
        // Nothing else is known of it.
        domain::MediaItem bare = item;
        // Clears the fields checked above and compares the rest with a default item. If the
        // builder starts to fill another field, this fails until that field is checked and cleared
        // here too.
        bare.id.clear();
        bare.name.clear();
        bare.type = domain::MediaType::others;
        bare.seriesName.reset();
        bare.indexNumber.reset();
        bare.parentIndexNumber.reset();
        bare.productionYear.reset();
        bare.serverId.reset();
        bare.path.reset();
        QCOMPARE(bare, domain::MediaItem{});
    }

    void theSyntheticPlaybackInformation_data() {
        QTest::addColumn<bool>("exists");
        QTest::newRow("an existing file") << true;
        QTest::newRow("a missing file") << false;
    }
    void theSyntheticPlaybackInformation() {
        QFETCH(bool, exists);
        // Each row gets a fresh directory, so the file of the first row can't turn up in the
        // missing-file row.
        QTemporaryDir dir;
        const QString path = dir.filePath("Clip.2020.MP4");
        if (exists) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            // The size is the only thing expected to differ between the rows: 1234 when the file
            // exists, none when it is missing. A missing file still yields one source and no error
            // code.
            file.write(QByteArray(1234, 'x'));
        }
        const domain::PlaybackInfo info = Helper::buildLocalPlaybackInfo(path);
        QVERIFY(!info.playSessionId);
        QVERIFY(!info.errorCode);
        QCOMPARE(info.mediaSources.size(), 1);
        const domain::MediaSource& source = info.mediaSources.first();
        QCOMPARE(source.id, path);
        QCOMPARE(source.path, path);
        QCOMPARE(source.protocol, QStringLiteral("File"));
        // The file is named `.MP4`, so this also covers the lower-casing of the container.
        QCOMPARE(source.container, QStringLiteral("mp4"));
        QCOMPARE(source.size, exists ? std::optional<int64_t>(1234) : std::nullopt);
        QCOMPARE(source.supportsDirectPlay, std::optional<bool>(true));
        QVERIFY(source.streams().isEmpty());
    }
};

ZIRV_TEST_MAIN(TestLocalMedia)
#include "tst_local_media.moc"

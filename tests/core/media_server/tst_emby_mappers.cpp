/*
 * Checks the mappers that turn server API models into domain models. Input is either an api object
 * filled field by field or JSON text run through the model's own fromJson, so the JSON cases cover
 * reader and mapper together. Much of the checking concerns fields the server leaves out: some
 * become zero, false or an empty string, while others stay absent. The last test compares mapping
 * by move with mapping by copy. The tests share nothing but constant JSON texts, so they do not
 * depend on the order they run in.
 */
#include <QTest>

#include "core/media_server/emby_episode_mapper.h"
#include "core/media_server/emby_item_mapper.h"
#include "core/media_server/emby_library_mapper.h"
#include "core/media_server/emby_season_mapper.h"
#include "core/media_server/emby_subtitle_mapper.h"
#include "core/utils/json_dom.h"
#include "support/test_main.h"

// Lets the enum travel through a QVariant, which type_data needs for its "expected" column and
// type needs for QFETCH. It stands outside the anonymous namespace because the macro specialises a
// Qt template at global scope.
Q_DECLARE_METATYPE(domain::MediaType)

namespace {

// Reads a server-shaped JSON object through the API model's own reader.
template <typename T>
T readApi(const char* text) {
    // The parsed object points into memory the parser owns, so the parser has to be a named local
    // that lives until fromJson has finished reading. Whatever T keeps must be its own copy,
    // because the parser is gone once this function returns.
    simdjson::dom::parser parser;
    json::Object o = parser.parse(std::string_view(text)).get_object();
    return T::fromJson(o);
}

api::MediaItem item(const char* text) {
    return readApi<api::MediaItem>(text);
}

// The item's own UnplayedItemCount (4) differs from the one inside UserData (2), so a test can
// tell which was taken. There is no Played key, which makes this the case of user data that is
// present but incomplete.
const char* const kJson0 = R"({"Id":"1","Name":"Show","Type":"Series","UnplayedItemCount":4,
            "UserData":{"IsFavorite":true,"UnplayedItemCount":2,"PlaybackPositionTicks":50,
            "PlayedPercentage":12.5,"LastPlayedDate":"2024-01-02T03:04:05Z"}})";
// Fills many fields at once, including ones the mapper leaves behind (Banner, Disc, EndDate). The
// second chapter has no MarkerType, and the URL has its slashes escaped as JSON allows.
const char* const kJson1 = R"({"Id":"i1","Name":"Film","Type":"Movie","Overview":"o",
            "ProductionYear":2001,"CommunityRating":7.5,"CriticRating":88,"OfficialRating":"PG",
            "ImageTags":{"Primary":"p","Banner":"b","Disc":"d","Logo":"l","Thumb":"t"},
            "BackdropImageTags":["bd"],"EndDate":"2002-01-01T00:00:00Z",
            "Genres":["Drama"],"Tags":["x"],"Taglines":["y"],"ProviderIds":{"Imdb":"tt1","Tmdb":"2"},
            "Studios":[{"Name":"S"}],"SeriesId":"s","SeriesName":"SN","IndexNumber":3,
            "ParentIndexNumber":1,"ParentId":"par","Path":"/m.mkv","Etag":"e1",
            "People":[{"Id":"p1","Name":"Ann","Type":"Actor","Role":"Lead","PrimaryImageTag":"pt"}],
            "ExternalUrls":[{"Name":"IMDb","Url":"https:\/\/imdb.example\/tt1"}],
            "Chapters":[{"Name":"Intro","StartPositionTicks":10,"MarkerType":"IntroStart"},
                        {"Name":"C1","StartPositionTicks":20}]})";
// The stream list holds two videos and an embedded image beside the audio and subtitle streams, so
// choosing the video stream is a real choice. Path and Container are left out on purpose of the
// empty string checks.
const char* const kJson2 = R"({"Id":"ms1","Name":"1080p",
            "Protocol":"File","IsStrmOrRemote":true,"TranscodingSubProtocol":"hls",
            "MediaStreams":[{"Index":0,"Type":"Video","Codec":"h264"},
                            {"Index":1,"Type":"Video","Codec":"mjpeg"},
                            {"Index":2,"Type":"Audio","Codec":"aac"},
                            {"Index":3,"Type":"Subtitle","Codec":"srt"},
                            {"Index":4,"Type":"EmbeddedImage","Codec":"png"}]})";
const char* const kJson3 =
    R"({"MediaSources":[{"Id":"a"},{"Id":"b"}],"PlaySessionId":"ps","ErrorCode":"NoCompatibleStream"})";
// Has no IndexNumber, so the episode's number has to come from the mapper's default.
const char* const kJson4 = R"({"Id":"e1","Name":"Pilot","SeriesId":"s1",
            "SeriesName":"Show","ParentIndexNumber":1,"UserData":{"Played":true}})";

}  // namespace

// Qt Test runs the private slots as tests. A slot whose name ends in _data fills the table for the
// slot with the name before that suffix, which then runs once per row. Since the class is declared
// in a .cpp file, the .moc include at the end has to stay for its meta-object to be built.
class TestEmbyMappers : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // A tick is 100 nanoseconds, so a minute is 600,000,000 ticks, and the mappers drop the
    // remainder instead of rounding. 54,123,456,789 / 600,000,000 is about 90.2 and gives 90;
    // 599,999,999 is one tick short of a minute and gives 0.
    void runtime_data() {
        QTest::addColumn<qint64>("ticks");
        QTest::addColumn<qint64>("minutes");
        QTest::newRow("just below a minute") << qint64(599'999'999) << qint64(0);
        QTest::newRow("one minute") << qint64(600'000'000) << qint64(1);
        QTest::newRow("ninety minutes and change") << qint64(54'123'456'789) << qint64(90);
    }
    void runtime() {
        QFETCH(qint64, ticks);
        QFETCH(qint64, minutes);
        api::MediaItem a;
        a.runTimeTicks = ticks;
        // The expected value is wrapped in the field's own optional type, so an absent runtime
        // cannot pass for the 0 of the first row.
        QCOMPARE(EmbyItemMapper::toDomain(a).runtime, std::optional<int64_t>(minutes));
        api::Episode e;
        e.runTimeTicks = ticks;
        QCOMPARE(EmbyEpisodeMapper::toDomain(e).runtime, std::optional<int64_t>(minutes));
    }

    // A missing tick count must stay absent. Turning it into 0 would make an unknown length look
    // like the "just below a minute" case.
    void runtimeAbsent() {
        QCOMPARE(EmbyItemMapper::toDomain(api::MediaItem{}).runtime, std::nullopt);
        QCOMPARE(EmbyEpisodeMapper::toDomain(api::Episode{}).runtime, std::nullopt);
    }

    // The server's type is free text while the domain type is an enum with fewer distinctions:
    // "MusicAlbum" folds into music, and "Trailer", which has no counterpart among these values,
    // lands in others.
    void type_data() {
        QTest::addColumn<QString>("serverType");
        QTest::addColumn<domain::MediaType>("expected");
        QTest::newRow("Trailer") << "Trailer" << domain::MediaType::others;
        QTest::newRow("MusicAlbum") << "MusicAlbum" << domain::MediaType::music;
        QTest::newRow("Movie") << "Movie" << domain::MediaType::movie;
        QTest::newRow("Episode") << "Episode" << domain::MediaType::episode;
    }
    void type() {
        QFETCH(QString, serverType);
        QFETCH(domain::MediaType, expected);
        api::MediaItem a;
        a.type = serverType;
        QCOMPARE(EmbyItemMapper::toDomain(a).type, expected);
    }

    // The mapper prefers the count on the item itself, so 4 wins over the 2 in the user data. The
    // flag missing from the JSON reads as false, while position, percentage and date arrive as
    // filled optionals.
    void userDataAndCounts() {
        const auto a = item(kJson0);
        const domain::MediaItem d = EmbyItemMapper::toDomain(a);
        QVERIFY(!d.isPlayed);
        QVERIFY(d.isFavorite);
        QCOMPARE(d.unplayedCount, std::optional<int64_t>(4));
        QCOMPARE(d.playbackPositionTicks, std::optional<int64_t>(50));
        QCOMPARE(d.playedPercentage, std::optional<double>(12.5));
        QCOMPARE(d.lastPlayedDate, ZirvDateTime::fromUtcFields(2024, 1, 2, 3, 4, 5));
        // The JSON conversion takes the user data's count; the mapper does not.
        QCOMPARE(a.toDomain().unplayedCount, std::optional<int64_t>(2));
    }

    // Without user data the two flags fall back to false, but position and date stay absent. The
    // item's own count of 3 must still come through, as it does not depend on user data being
    // there.
    void noUserData() {
        api::MediaItem a;
        a.unplayedItemCount = 3;
        const domain::MediaItem d = EmbyItemMapper::toDomain(a);
        QVERIFY(!d.isPlayed);
        QVERIFY(!d.isFavorite);
        QCOMPARE(d.playbackPositionTicks, std::nullopt);
        QCOMPARE(d.lastPlayedDate, std::nullopt);
        QCOMPARE(d.unplayedCount, std::optional<int64_t>(3));
    }

    // Without a count of its own the item's unplayed count is its user data's.
    void unplayedCountOnlyInTheUserData() {
        const domain::MediaItem d = EmbyItemMapper::toDomain(item(
            R"({"Id":"1","Name":"Show","Type":"Series","UserData":{"UnplayedItemCount":2}})"));
        QCOMPARE(d.unplayedCount, std::optional<int64_t>(2));
        // With neither count present the result is absent, not 0, so "unknown" and "nothing left
        // to watch" remain different.
        QCOMPARE(EmbyItemMapper::toDomain(item(R"({"Id":"1","Name":"Show","Type":"Series"})"))
                     .unplayedCount,
                 std::nullopt);
    }

    // One source field may feed two domain fields: ProductionYear 2001 ends up in year and
    // productionYear, and CommunityRating 7.5 in rating and communityRating. CriticRating, 88
    // here, does not influence rating.
    void fieldsCarriedAndDropped() {
        const auto a = item(kJson1);
        const domain::MediaItem d = EmbyItemMapper::toDomain(a);
        QCOMPARE(d.id, QStringLiteral("i1"));
        QCOMPARE(d.year, std::optional<int64_t>(2001));
        QCOMPARE(d.productionYear, std::optional<int64_t>(2001));
        QCOMPARE(d.rating, std::optional<double>(7.5));
        QCOMPARE(d.communityRating, std::optional<double>(7.5));
        QCOMPARE(d.imageTag, a.primaryImageTag);
        QCOMPARE(d.backdropImageTag, a.backdropImageTag);
        QCOMPARE(d.logoImageTag, a.logoImageTag);
        QCOMPARE(d.thumbImageTag, a.thumbImageTag);
        // Shows that the reader did pick up the banner tag, so the absent value on the next line
        // is the mapper's doing and not a key missed while parsing.
        QVERIFY(a.bannerImageTag.has_value());
        QCOMPARE(d.bannerImageTag, std::nullopt);
        QCOMPARE(d.discImageTag, std::nullopt);
        QCOMPARE(d.endDate, std::nullopt);
        QCOMPARE(d.providerIds, a.providerIds);
        QCOMPARE(d.studios, a.studios);
        QCOMPARE(d.etag, std::optional<QString>(QStringLiteral("e1")));
        // The size is checked before at(0), because a failed QCOMPARE returns from the slot and
        // the element access is then not reached.
        QCOMPARE(d.people->size(), 1);
        domain::MediaPerson ann;
        ann.id = QStringLiteral("p1");
        ann.name = QStringLiteral("Ann");
        ann.type = QStringLiteral("Actor");
        ann.role = QStringLiteral("Lead");
        ann.primaryImageTag = QStringLiteral("pt");
        QCOMPARE(d.people->at(0), ann);
        // The JSON text has the slashes as \/, so this also shows that the string was unescaped on
        // the way in.
        QCOMPARE(d.externalUrls->at(0).url, QStringLiteral("https://imdb.example/tt1"));
        QCOMPARE(d.chapters->size(), 2);
        QCOMPARE(d.chapters->at(0).markerType, domain::MediaMarkerType::introStart);
        QCOMPARE(d.chapters->at(0).startPositionTicks, std::optional<int64_t>(10));
        // A chapter sent without a MarkerType counts as an ordinary chapter and not as an unknown
        // marker.
        QCOMPARE(d.chapters->at(1).markerType, domain::MediaMarkerType::chapter);
    }

    // An absent list must not turn into an empty one, or callers could no longer tell "not sent"
    // from "sent with nothing in it".
    void absentListsStayAbsent() {
        const domain::MediaItem d = EmbyItemMapper::toDomain(api::MediaItem{});
        QCOMPARE(d.people, std::nullopt);
        QCOMPARE(d.chapters, std::nullopt);
        QCOMPARE(d.mediaSources, std::nullopt);
        QCOMPARE(d.externalUrls, std::nullopt);
        QCOMPARE(d.genres, std::nullopt);
    }

    // Sorts five streams by type. The first video (index 0) becomes the video stream and the mjpeg
    // one at index 1 does not replace it; the embedded image at 4 joins neither the audio nor the
    // subtitle list. Streams keep the server's index, so the sole audio stream sits at position 0
    // but has index 2.
    void sourceSplitsStreams() {
        const auto source = readApi<api::MediaSource>(kJson2);
        const domain::MediaSource d = EmbyItemMapper::mediaSourceToDomain(source);
        QVERIFY(d.videoStream.has_value());
        QCOMPARE(d.videoStream->index, 0);
        QCOMPARE(d.audioStreams.size(), 1);
        QCOMPARE(d.audioStreams[0].index, 2);
        QCOMPARE(d.subtitleStreams.size(), 1);
        QCOMPARE(d.subtitleStreams[0].index, 3);
        // The JSON says IsStrmOrRemote is true, yet this domain field stays unset: the mapper does
        // not fill it from the server's flag.
        QCOMPARE(d.storedStrmOrRemote, std::nullopt);
        QCOMPARE(d.protocol, QStringLiteral("File"));
        // Path and container are plain strings in the domain model, so a missing value becomes an
        // empty string where name would be an absent optional.
        QCOMPARE(d.path, QString());
        QCOMPARE(d.container, QString());
        QCOMPARE(d.name, std::optional<QString>(QStringLiteral("1080p")));
    }

    // A source with no stream list still maps: the video stream is absent, the audio list is
    // empty, and the remaining fields are carried over unchanged, headers included.
    void sourceWithoutStreams() {
        api::MediaSource s;
        s.id = QStringLiteral("x");
        s.path = QStringLiteral("/a.mkv");
        s.container = QStringLiteral("mkv");
        s.supportsDirectPlay = true;
        s.requiredHttpHeaders = domain::TextMap{{QStringLiteral("Referer"), QStringLiteral("r")}};
        const domain::MediaSource d = EmbyItemMapper::mediaSourceToDomain(s);
        QCOMPARE(d.videoStream, std::nullopt);
        QVERIFY(d.audioStreams.isEmpty());
        QCOMPARE(d.path, QStringLiteral("/a.mkv"));
        QCOMPARE(d.container, QStringLiteral("mkv"));
        QCOMPARE(d.supportsDirectPlay, std::optional<bool>(true));
        QCOMPARE(d.requiredHttpHeaders, s.requiredHttpHeaders);
    }

    // Missing values are treated in two ways. Codec and the default, external and forced flags
    // collapse to an empty string or false, whereas isHearingImpaired remains an optional and
    // keeps its set value.
    void streamDefaults() {
        api::MediaStream s;
        s.index = 5;
        s.type = QStringLiteral("Audio");
        // Language is written through setText with an enum key and read back with language(),
        // unlike type, which is a plain member.
        s.setText(api::StreamText::Language, QStringLiteral("jpn"));
        s.isHearingImpaired = true;
        const domain::MediaStream d = EmbyItemMapper::mediaStreamToDomain(s);
        QCOMPARE(d.codec, QString());
        QVERIFY(!d.isDefault);
        QVERIFY(!d.isExternal);
        QVERIFY(!d.isForced);
        QCOMPARE(d.isHearingImpaired, std::optional<bool>(true));
        QCOMPARE(d.language, s.language());
        QCOMPARE(d.index, 5);
    }

    void playbackInfo() {
        const auto info = readApi<api::PlaybackInfo>(kJson3);
        const domain::PlaybackInfo d = EmbyItemMapper::playbackToDomain(info);
        // Both sources are kept in the order sent; their other fields are missing and must not
        // stop the mapping.
        QCOMPARE(d.mediaSources.size(), 2);
        QCOMPARE(d.mediaSources[1].id, QStringLiteral("b"));
        QCOMPARE(d.playSessionId, std::optional<QString>(QStringLiteral("ps")));
        QCOMPARE(d.errorCode, std::optional<QString>(QStringLiteral("NoCompatibleStream")));
    }

    void episode() {
        const auto e = readApi<api::Episode>(kJson4);
        const domain::Episode d = EmbyEpisodeMapper::toDomain(e);
        // An episode without a number gets 0, because indexNumber is a plain integer here, while
        // parentIndexNumber stays optional.
        QCOMPARE(d.indexNumber, 0);
        QCOMPARE(d.seriesId, QStringLiteral("s1"));
        QCOMPARE(d.parentIndexNumber, std::optional<int64_t>(1));
        QVERIFY(d.played);
        QVERIFY(!d.isFavorite);
        // Changes a copy so that a number that is present is seen to replace the default: 7 stays
        // 7.
        api::Episode numbered = e;
        numbered.indexNumber = 7;
        QCOMPARE(EmbyEpisodeMapper::toDomain(numbered).indexNumber, 7);
    }

    // The primary tag wins when both are given ("a" and "b" give "b"), and the plain image tag is
    // the fallback. An empty cell means the field is left unset.
    void library_data() {
        QTest::addColumn<QString>("imageTag");
        QTest::addColumn<QString>("primaryImageTag");
        QTest::addColumn<QString>("expected");
        QTest::newRow("both") << "a"
                              << "b"
                              << "b";
        QTest::newRow("only image tag") << "a"
                                        << ""
                                        << "a";
        QTest::newRow("neither") << ""
                                 << ""
                                 << "";
    }
    void library() {
        QFETCH(QString, imageTag);
        QFETCH(QString, primaryImageTag);
        QFETCH(QString, expected);
        api::MediaLibrary l;
        l.id = QStringLiteral("l1");
        l.name = QStringLiteral("Movies");
        // Setting the optional to an empty string would be a different input from leaving it
        // absent, so empty cells are skipped.
        if (!imageTag.isEmpty()) {
            l.imageTag = imageTag;
        }
        if (!primaryImageTag.isEmpty()) {
            l.primaryImageTag = primaryImageTag;
        }
        const domain::MediaLibrary d = EmbyLibraryMapper::toDomain(l);
        QCOMPARE(d.imageTag.value_or(QString()), expected);
        QCOMPARE(d.collectionType, QString());
        // The chosen tag is delivered in imageTag alone. Even in the "both" row, where the api
        // library has a primary tag, the domain field of that name stays absent.
        QCOMPARE(d.primaryImageTag, std::nullopt);
        QCOMPARE(d.itemCount, std::nullopt);
        QCOMPARE(d.serverId, std::nullopt);
    }

    // Only the season number has a default, 0; series name and child count stay absent when the
    // server does not send them.
    void season() {
        api::Season s;
        s.id = QStringLiteral("se1");
        s.name = QStringLiteral("Season 1");
        s.seriesId = QStringLiteral("s1");
        s.productionYear = 2010;
        domain::Season d = EmbySeasonMapper::toDomain(s);
        QCOMPARE(d.indexNumber, 0);
        QCOMPARE(d.seriesId, std::optional<QString>(QStringLiteral("s1")));
        QCOMPARE(d.productionYear, std::optional<int64_t>(2010));
        QCOMPARE(d.seriesName, std::nullopt);
        QCOMPARE(d.childCount, std::nullopt);
        s.indexNumber = 2;
        QCOMPARE(EmbySeasonMapper::toDomain(s).indexNumber, 2);
    }

    // The language field comes first and the three-letter code is used when it is missing, so "en"
    // with "eng" gives "en", and "eng" alone gives "eng".
    void subtitle_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("threeLetter");
        QTest::addColumn<QString>("expected");
        QTest::newRow("only three-letter code") << ""
                                                << "eng"
                                                << "eng";
        QTest::newRow("both") << "en"
                              << "eng"
                              << "en";
        QTest::newRow("neither") << ""
                                 << ""
                                 << "";
    }
    void subtitle() {
        QFETCH(QString, language);
        QFETCH(QString, threeLetter);
        QFETCH(QString, expected);
        api::RemoteSubtitleInfo hit;
        hit.id = QStringLiteral("opensubtitles_1");
        hit.name = QStringLiteral("Film.srt");
        hit.providerName = QStringLiteral("Open Subtitles");
        hit.format = QStringLiteral("srt");
        hit.downloadCount = 12;
        hit.communityRating = 8.5;
        hit.isForced = true;
        if (!language.isEmpty()) {
            hit.language = language;
        }
        if (!threeLetter.isEmpty()) {
            hit.threeLetterISOLanguageName = threeLetter;
        }
        const domain::RemoteSubtitle d = EmbySubtitleMapper::toDomain(hit);
        // value_or lets the "neither" row state its expectation as an empty string although the
        // field is an optional.
        QCOMPARE(d.language.value_or(QString()), expected);
        QCOMPARE(d.id, hit.id);
        QCOMPARE(d.providerName, hit.providerName);
        QCOMPARE(d.downloadCount, hit.downloadCount);
        QCOMPARE(d.communityRating, hit.communityRating);
        QVERIFY(d.isForced);
        QVERIFY(!d.isHearingImpaired);
    }

    // Mapping an item that is given up takes its texts and lists and gives the
    // same domain item; lists another holder shares stay intact.
    void takingAnItemMapsAsCopyingIt() {
        // The two texts differ in shape: kJson0 has no people, chapters or genres, and kJson1 has
        // them, so absent and filled lists are both moved.
        for (const char* text : {kJson0, kJson1}) {
            api::MediaItem a = item(text);
            // Neither text contains media sources, so one is added to take nested streams through
            // the move as well.
            a.mediaSources = QList<api::MediaSource>{readApi<api::MediaSource>(kJson2)};
            const domain::MediaItem copied = EmbyItemMapper::toDomain(a);
            api::MediaItem given = a;
            // Qt lists share their data when copied, so a plain copy of a would still hold a's
            // people. Building the list from iterators gives it data of its own, which the mapper
            // may empty without touching a.
            given.people = a.people ? std::optional(QList<api::People>(a.people->cbegin(),
                                                                       a.people->cend()))
                                    : std::nullopt;  // unshared
            QVERIFY(EmbyItemMapper::toDomain(std::move(given)) == copied);
            api::MediaItem sharing = a;  // its lists share a's
            QVERIFY(EmbyItemMapper::toDomain(std::move(sharing)) == copied);
            // Maps a once more after both moves. If a move had emptied shared data, this result
            // would differ from the first.
            QVERIFY(EmbyItemMapper::toDomain(a) == copied);

            QList<api::MediaItem> list{a, a};
            // Holds the same list data as the one about to be moved, so the mapper is not its sole
            // owner and must leave the elements whole; the check on shared after the call confirms
            // it.
            const QList<api::MediaItem> shared = list;
            QCOMPARE(EmbyItemMapper::listToDomain(std::move(list)),
                     (QList<domain::MediaItem>{copied, copied}));
            QVERIFY(shared.at(1) == a);
            QVERIFY(EmbyItemMapper::mediaSourceToDomain(api::MediaSource(a.mediaSources->at(0))) ==
                    EmbyItemMapper::mediaSourceToDomain(a.mediaSources->at(0)));
        }
    }
};

ZIRV_TEST_MAIN(TestEmbyMappers)
#include "tst_emby_mappers.moc"

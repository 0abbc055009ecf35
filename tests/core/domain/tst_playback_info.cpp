/*
 * Checks how media sources and their streams are read from JSON, sorted by type and written back,
 * and what is derived from them: remoteness, HTTP headers and an orientation hint. Most tests
 * parse a short literal through the local helper and inspect the result or its written form. Wrong
 * scalar types raise JsonTypeError, whereas wrong container types are treated as missing. The
 * orientation tests build their values directly, first from plain sizes and then from a whole
 * playback info.
 */
#include <QTest>

#include "core/domain/domain_json.h"
#include "core/domain/media_item.h"
#include "core/domain/playback_info.h"
#include "support/test_main.h"

using domain::MediaSource;
using domain::MediaStream;
using domain::OrientationHint;

namespace {
// Parsing and conversion are one step here, so an exception from either reaches the calling test.
MediaSource source(const std::string& text) {
    return MediaSource::fromJson(domain::jsonio::parseObject(text));
}
}  // namespace

class PlaybackInfoTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // A source keeps one video stream, the first, so the mjpeg one is dropped. The attachment, the
    // stream without a type and the bare 7 are dropped as well, which leaves 1 video, 2 audio and
    // 1 subtitle stream: the 4 that are written.
    void streamsAreSplitByType() {
        const MediaSource s = source(R"({"Id":"s","Streams":[
            {"Index":0,"Type":"Video","Codec":"h264"},{"Index":1,"Type":"Video","Codec":"mjpeg"},
            {"Index":2,"Type":"Audio","Codec":"aac"},{"Index":3,"Type":"Audio","Codec":"ac3"},
            {"Index":4,"Type":"Subtitle","Codec":"srt"},{"Index":5,"Type":"Attachment","Codec":"ttf"},
            {"Index":6,"Codec":"x"},7]})");
        QCOMPARE(s.videoStream->index, 0);
        QCOMPARE(s.audioStreams.size(), 2);
        QCOMPARE(s.subtitleStreams.size(), 1);
        QCOMPARE(s.toJson()["Streams"].size(), size_t(4));
    }

    // Server sources converted through their written form carry "MediaStreams".
    void serverStreamKeyIsRead() {
        // "VIDEO" in capitals still lands in the video slot, so the type is compared without
        // regard to case.
        const MediaSource s = source(
            R"({"Id":"s","MediaStreams":[{"Index":0,"Type":"VIDEO","Codec":"h264","Width":1920},
            {"Index":1,"Type":"Audio","Codec":"aac"}]})");
        QVERIFY(s.videoStream);
        QCOMPARE(s.videoStream->width, std::optional<int64_t>(1920));
        QCOMPARE(s.audioStreams.size(), 1);
        // Written back under "Streams", it reads the same.
        QVERIFY(source(s.toJson().dump()) == s);
        // An item holding such a source keeps its streams too.
        const auto item = domain::MediaItem::fromJsonText(
            R"({"Id":"i","MediaSources":[{"Id":"s","MediaStreams":[{"Index":0,"Type":"Audio","Codec":"aac"}]}]})");
        QCOMPARE(item.mediaSources->first().audioStreams.size(), 1);
    }

    // Both spellings are read, and a null under "BitRate" does not hide the value under "Bitrate".
    // Writing uses "Bitrate" alone.
    void bitrateKeys() {
        const MediaStream s = MediaStream::fromJson(domain::jsonio::parseObject(
            R"({"Index":0,"Type":"Video","Codec":"h264","BitRate":null,"Bitrate":800})"));
        QCOMPARE(s.bitrate, std::optional<int64_t>(800));
        QCOMPARE(s.toJson()["Bitrate"].get<int>(), 800);
        QVERIFY(!s.toJson().contains("BitRate"));
    }

    // isDefault is left out while false, but isHearingImpaired can also be unset, so an explicit
    // false is information and is written.
    void streamFlagsWrittenWhenTrue() {
        const MediaStream s{
            .index = 1, .type = "Audio", .codec = "aac", .isHearingImpaired = false};
        const auto j = s.toJson();
        QVERIFY(!j.contains("IsDefault"));
        QCOMPARE(j["IsHearingImpaired"].get<bool>(), false);  // set, so written
        QCOMPARE(
            j.dump(),
            std::string(R"({"Index":1,"Type":"Audio","Codec":"aac","IsHearingImpaired":false})"));
    }

    void isStrmOrRemote_data() {
        QTest::addColumn<QString>("json");
        QTest::addColumn<bool>("expected");
        QTest::newRow("strm upper") << R"({"Protocol":"File","Path":"/a/B.STRM"})" << true;
        // The protocol is compared with its case, so a lower-case "http" does not make the source
        // remote, and the path has no URL scheme to do so either.
        QTest::newRow("http lower") << R"({"Protocol":"http","Path":"/a/b.mkv"})" << false;
        QTest::newRow("Hls") << R"({"Protocol":"Hls","Path":"/a"})" << true;
        QTest::newRow("http path") << R"({"Protocol":"File","Path":"https://x/y"})" << true;
        // The presence of the direct URL counts, not its content: even an empty one makes the
        // source remote.
        QTest::newRow("empty direct url") << R"({"Protocol":"File","DirectStreamUrl":""})" << true;
        QTest::newRow("stored flag") << R"({"IsStrmOrRemote":true})" << true;
        QTest::newRow("remote") << R"({"IsRemote":true})" << true;
        QTest::newRow("plain file") << R"({"Protocol":"File","Path":"/a.mkv"})" << false;
    }
    void isStrmOrRemote() {
        QFETCH(QString, json);
        QFETCH(bool, expected);
        QCOMPARE(source(json.toStdString()).isStrmOrRemote(), expected);
    }

    // A source without headers of its own still yields a default User-Agent. A User-Agent from the
    // source replaces that default, and its other headers are kept beside it.
    void httpHeaders() {
        const domain::TextMap only{{"User-Agent", "ZIRvPlayer/1.0"}};
        QVERIFY(MediaSource{}.getHttpHeaders() == only);
        const MediaSource s = source(R"({"RequiredHttpHeaders":{"User-Agent":"X","Referer":"R"}})");
        const domain::TextMap both{{"User-Agent", "X"}, {"Referer", "R"}};
        QVERIFY(s.getHttpHeaders() == both);
    }

    // Portrait needs a known, positive width and a greater height. A width of 0 gives landscape
    // although 1080 is greater, and a square is landscape too.
    void orientation_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("hint");
        QTest::newRow("portrait") << 1080 << 1920 << int(OrientationHint::portrait);
        QTest::newRow("landscape") << 1920 << 1080 << int(OrientationHint::landscape);
        QTest::newRow("no width") << 0 << 1080 << int(OrientationHint::landscape);
        QTest::newRow("no height") << 1080 << -1 << int(OrientationHint::landscape);
        QTest::newRow("square") << 100 << 100 << int(OrientationHint::landscape);
    }
    void orientation() {
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(int, hint);
        // The int column cannot hold a missing value, so a negative height in a row stands for
        // nullopt.
        const auto h = height < 0 ? std::nullopt : std::optional<int64_t>(height);
        QCOMPARE(int(domain::resolveOrientationHint(width, h)), hint);
    }

    // The first source has no video, so the hint comes from the second: 720 by 1280 is portrait.
    // Once its height is removed the result is empty, not the landscape that
    // resolveOrientationHint gives for a missing height, so a caller can tell unknown from
    // landscape.
    void orientationFromPlaybackInfo() {
        MediaSource noVideo{.id = "a"};
        MediaSource tall{.id = "b",
                         .videoStream = MediaStream{.type = "Video", .width = 720, .height = 1280}};
        domain::PlaybackInfo info{.mediaSources = {noVideo, tall}};
        QCOMPARE(domain::resolveOrientationHintFromPlaybackInfo(info),
                 std::optional(OrientationHint::portrait));
        info.mediaSources[1].videoStream->height.reset();
        QVERIFY(!domain::resolveOrientationHintFromPlaybackInfo(info));
        QVERIFY(!domain::resolveOrientationHintFromPlaybackInfo(std::nullopt));
    }

    // The source list is written even when empty, while the other unset fields leave no key
    // behind.
    void playbackInfoJson() {
        const domain::PlaybackInfo info{.playSessionId = "ps"};
        QCOMPARE(info.toJson().dump(), std::string(R"({"MediaSources":[],"PlaySessionId":"ps"})"));
    }

    void wrongTypesFail() {
        QVERIFY_THROWS_EXCEPTION(JsonTypeError, source(R"({"Id":5})"));
        // One wrong field in a single stream fails the whole source; the stream is not skipped as
        // a non-object element would be.
        QVERIFY_THROWS_EXCEPTION(JsonTypeError,
                                 source(R"({"Streams":[{"Index":0,"Type":"Video","Level":"5"}]})"));
        // Wrong container types only count as missing.
        QVERIFY(source(R"({"Streams":{},"RequiredHttpHeaders":[]})").streams().isEmpty());
    }
};

ZIRV_TEST_MAIN(PlaybackInfoTest)
#include "tst_playback_info.moc"

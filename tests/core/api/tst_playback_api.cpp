/*
 * Checks the playback calls of the API client: the body it posts to PlaybackInfo, how the reply or
 * error is read, and the addresses it builds for streams, images and subtitles. The request tests
 * send to a fake server and then examine what it recorded, while the address tests compare strings
 * without sending anything. Every test gets a new server, clock and client with device id d1, user
 * u1 and token t, and changes only what it is about. Bodies are handled as ordered JSON, so the
 * order of keys counts in the comparisons.
 */
#include <QFloat16>  // a candidate when QCOMPARE compares a JSON value
#include <QTest>
#include <chrono>

#include "core/api/api_exception.h"
#include "core/api/playback_api_mixin.h"
#include "core/foundation/ordered_json.h"
#include "support/fake_emby_server.h"
#include "support/fake_items_routes.h"
#include "support/pending_task.h"
#include "support/test_clock.h"
#include "support/test_main.h"

using Api = EmbyApiWith<PlaybackApiMixin>;
using Json = nlohmann::ordered_json;

// Slots ending in _data fill the table for the test of the same name, which QTest then runs once
// per row.
class TstPlaybackApi : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void requestBodyKeysInOrder();
    void deviceProfileIsFixed();
    void consecutiveRequestsDifferOnlyInReq();
    void reqIsTheClocksMicroseconds();
    void reqOfTheSystemClockIsNow();
    void withoutUserSendsNullUserId();
    void replyReadIntoPlaybackInfo();
    void errorCodes_data();
    void errorCodes();
    void nonObjectReplyGivesEmptyInformation();
    void serverFailureIsApiException();
    void streamUrl_data();
    void streamUrl();
    void imageUrl_data();
    void imageUrl();
    void subtitleUrl();

private:
    // Members are destroyed in reverse order, so the client goes before the clock it points to and
    // the server it talks to.
    std::unique_ptr<FakeEmbyServer> _server;
    std::unique_ptr<TestClock> _clock;
    std::unique_ptr<Api> _api;
};

// Runs before each test, so the list of recorded requests starts empty and routes replaced by one
// test are back to normal in the next.
void TstPlaybackApi::init() {
    _server = std::make_unique<FakeEmbyServer>();
    // Installs the usual playback replies. Tests of errors register the same route again with a
    // reply of their own.
    fake_items::installPlayback(*_server);
    _clock = std::make_unique<TestClock>(TestClock::Sleeps::WaitForTime);
    // The client is given a plain pointer to the clock, which stays owned by the test object.
    _api = std::make_unique<Api>(
        _server->url(), EmbyApiOptions{.deviceId = QStringLiteral("d1"), .clock = _clock.get()});
    _api->userId = QStringLiteral("u1");
    _api->accessToken = QStringLiteral("t");
}

// Fixes the exact set and order of top-level keys. A new, missing or moved key fails here even if
// its value is right.
void TstPlaybackApi::requestBodyKeysInOrder() {
    auto info = settle(_api->getPlaybackInfo(QStringLiteral("123")));
    QVERIFY2(!info.failed(), qPrintable(info.errorText()));
    const RecordedRequest r = *_server->lastRequest(QStringLiteral("/emby/Items/123/PlaybackInfo"));
    QCOMPARE(r.method, QByteArray("POST"));
    QCOMPARE(r.rawQuery, QByteArray());
    // ordered_json keeps keys as they stood in the text. The default JSON type of the library
    // would sort them and hide the order sent.
    const Json body = r.jsonBody();
    QStringList keys;
    for (const auto& [k, v] : body.items())
        keys << QString::fromStdString(k);
    // The extra parentheses keep the commas of the list from being read as further arguments of
    // the macro.
    QCOMPARE(keys, (QStringList{"UserId", "EnableDirectPlay", "EnableDirectStream",
                                "EnableTranscoding", "DeviceId", "DeviceProfile", "_req"}));
    QCOMPARE(body["UserId"], "u1");
    QCOMPARE(body["EnableTranscoding"], false);
    QCOMPARE(body["DeviceId"], "d1");
    // The clock has not been moved since the request, so its present time in milliseconds, times
    // 1000, is the value sent.
    const qint64 us = _clock->now().toMSecsSinceEpoch() * 1000;
    // The number is sent as a JSON string, so it is compared as text.
    QCOMPARE(body["_req"], std::to_string(us));
    // Only the start is compared, so a charset after the media type is allowed.
    QVERIFY(r.header("Content-Type")->startsWith("application/json"));
}

// The full profile is spelled out here, so any edit to it in the client has to be repeated in this
// text on purpose.
void TstPlaybackApi::deviceProfileIsFixed() {
    // Parsing removes the line breaks and spaces of this layout. The dumps compared below are
    // compact texts, in which key order and the order of list entries both count.
    const Json expected = Json::parse(R"({"DeviceType":"Desktop","MaxStaticBitrate":100000000,
      "MaxStreamingBitrate":100000000,"DirectPlayProfiles":[{"Container":"mp4,mkv,avi,mov,webm,flv,m4v,wmv,ts,m2ts",
      "Type":"Video","VideoCodec":"h264,hevc,h265,vp9,vp8,av1,mpeg4,mpeg2,vvc",
      "AudioCodec":"aac,mp3,ac3,eac3,flac,opus,vorbis,pcm,dts,dtshd"}],"SubtitleProfiles":[
      {"Format":"srt","Method":"External"},{"Format":"srt","Method":"Embed"},{"Format":"subrip","Method":"Embed"},
      {"Format":"ass","Method":"External"},{"Format":"ass","Method":"Embed"},{"Format":"ssa","Method":"External"},
      {"Format":"ssa","Method":"Embed"},{"Format":"pgssub","Method":"Embed"},{"Format":"pgs","Method":"Embed"},
      {"Format":"dvdsub","Method":"Embed"},{"Format":"vobsub","Method":"Embed"},{"Format":"dvbsub","Method":"Embed"},
      {"Format":"webvtt","Method":"External"},{"Format":"webvtt","Method":"Embed"},
      {"Format":"ttml","Method":"External"},{"Format":"ttml","Method":"Embed"}]})");
    QCOMPARE(PlaybackApiMixin::deviceProfile().dump(), expected.dump());
    // Checks the profile as it was sent too, not just the one the function returns. The reply does
    // not matter here and is dropped.
    settle(_api->getPlaybackInfo(QStringLiteral("1")));
    QCOMPARE(_server->requests().first().jsonBody()["DeviceProfile"].dump(), expected.dump());
}

// Two requests for the same item must be equal apart from _req, which must change once the clock
// has moved.
void TstPlaybackApi::consecutiveRequestsDifferOnlyInReq() {
    settle(_api->getPlaybackInfo(QStringLiteral("5")));
    // Three milliseconds raise _req by 3000. Without this step both requests would carry the same
    // value.
    _clock->advance(3);
    settle(_api->getPlaybackInfo(QStringLiteral("5")));
    // These are copies of the recorded bodies, so the key can be erased and the rest compared as a
    // whole.
    Json a = _server->requests()[0].jsonBody();
    Json b = _server->requests()[1].jsonBody();
    QVERIFY(a["_req"] != b["_req"]);
    a.erase("_req");
    b.erase("_req");
    QCOMPARE(a.dump(), b.dump());
}

void TstPlaybackApi::reqIsTheClocksMicroseconds() {
    // A reading with microseconds that the clock's millisecond time cannot show.
    struct FineClock : TestClock {
        qint64 microsecondsSinceEpoch() const override { return 1767268800123456; }
    };
    // Declared before the client that points to it, so it is destroyed after it.
    FineClock clock;
    Api api(_server->url(), EmbyApiOptions{.deviceId = QStringLiteral("d1"), .clock = &clock});
    api.userId = QStringLiteral("u1");
    auto info = settle(api.getPlaybackInfo(QStringLiteral("5")));
    QVERIFY2(!info.failed(), qPrintable(info.errorText()));
    // The last three digits, 456, would be 000 if the value were made from milliseconds.
    QCOMPARE(_server->requests().first().jsonBody()["_req"], "1767268800123456");
}

// Without options the client falls back to the real clock, so the value cannot be known beforehand
// and is bracketed between two readings.
void TstPlaybackApi::reqOfTheSystemClockIsNow() {
    using namespace std::chrono;
    const auto micros = [] {
        return duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
    };
    Api api(_server->url());
    const qint64 before = micros();
    // The body is built directly, without a request, which keeps the bracket narrow. stoll throws
    // if the text does not start with a number.
    const qint64 req = std::stoll(api.playbackInfoBody()["_req"].get<std::string>());
    const qint64 after = micros();
    // Both ends are inclusive, since the three readings may fall into the same microsecond.
    QVERIFY2(before <= req && req <= after,
             qPrintable(QStringLiteral("%1 <= %2 <= %3").arg(before).arg(req).arg(after)));
}

// A client without a user can still ask for playback information: the call succeeds and UserId is
// null.
void TstPlaybackApi::withoutUserSendsNullUserId() {
    _api->userId.reset();
    auto info = settle(_api->getPlaybackInfo(QStringLiteral("5")));
    QVERIFY2(!info.failed(), qPrintable(info.errorText()));
    QVERIFY(_server->requests().first().jsonBody()["UserId"].is_null());
}

// Reads the standard reply of the fake server, in which the source id is "ms-" followed by the
// item id asked for, here m1.
void TstPlaybackApi::replyReadIntoPlaybackInfo() {
    auto info = settle(_api->getPlaybackInfo(QStringLiteral("m1")));
    QCOMPARE(info.value().playSessionId, std::optional<QString>("play-session-1"));
    QCOMPARE(info.value().mediaSources.size(), 1);
    QCOMPARE(info.value().mediaSources[0].id, QStringLiteral("ms-m1"));
    QCOMPARE(info.value().mediaSources[0].mediaStreams->size(), 5);
    // Index 1 is the second of the five streams; its bitrate must come through as a 64-bit value.
    QCOMPARE(info.value().mediaSources[0].mediaStreams->at(1).bitrate,
             std::optional<int64_t>(4000000));
}

// Three codes have a message of their own. Any new one needs a row here, as it would otherwise get
// the general message.
void TstPlaybackApi::errorCodes_data() {
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("message");
    QTest::newRow("not allowed") << "NotAllowed" << QStringLiteral("没有播放权限");
    QTest::newRow("no compatible stream")
        << "NoCompatibleStream"
        << QStringLiteral("服务器没有兼容的流媒体格式，请检查视频文件或转码设置");
    QTest::newRow("rate limit") << "RateLimitExceeded"
                                << QStringLiteral("请求过于频繁，请稍后重试");
    // Codes are matched with their exact case: "notallowed" is not "NotAllowed", so it gets the
    // general message with the code at its end.
    QTest::newRow("other") << "notallowed" << QStringLiteral("播放信息获取失败: notallowed");
}

void TstPlaybackApi::errorCodes() {
    QFETCH(QString, code);
    QFETCH(QString, message);
    // The reply has a media source as well as an error code, so the test also shows that the code
    // wins over usable sources.
    Json body = {{"MediaSources", Json::array({fake_items::mediaSource("s", "/a.mkv")})},
                 {"ErrorCode", code.toStdString()}};
    _server->on("POST", "/emby/Items/{itemId}/PlaybackInfo").reply(200, body);
    auto info = settle(_api->getPlaybackInfo(QStringLiteral("x")));
    QVERIFY(info.failed());
    // The HTTP exchange itself went well, so the error is not an ApiException. A caller that
    // catches just that type will miss it.
    QVERIFY(!info.error<ApiException>());
    QCOMPARE(info.errorText(), message);
    // The static function must give the same text as the failed call.
    QCOMPARE(PlaybackApiMixin::handlePlaybackError(code), message);
}

// A reply of [1] is valid JSON but no object. It is read as information with no sources, session
// or error code, and the call does not fail.
void TstPlaybackApi::nonObjectReplyGivesEmptyInformation() {
    _server->on("POST", "/emby/Items/{itemId}/PlaybackInfo").reply(200, Json::array({1}));
    auto info = settle(_api->getPlaybackInfo(QStringLiteral("x")));
    QVERIFY2(!info.failed(), qPrintable(info.errorText()));
    QVERIFY(info.value().mediaSources.isEmpty());
    QVERIFY(!info.value().playSessionId && !info.value().errorCode);
}

void TstPlaybackApi::serverFailureIsApiException() {
    // A 403 with a plain text body does not fail the call, so success alone does not mean that
    // there is something to play.
    _server->on("POST", "/emby/Items/{itemId}/PlaybackInfo")
        .replyText(403, QStringLiteral("Forbidden"));
    auto forbidden = settle(_api->getPlaybackInfo(QStringLiteral("x")));
    QVERIFY2(!forbidden.failed(), "a reply below 500 is read, not raised");
    // Replaces the route just set. This reply does raise an exception, with a type that tells the
    // caller the login is no longer good.
    _server->on("POST", "/emby/Items/{itemId}/PlaybackInfo").reply(emby_replies::unauthorized());
    auto refused = settle(_api->getPlaybackInfo(QStringLiteral("x")));
    QVERIFY(refused.error<ApiException>());
    QCOMPARE(refused.error<ApiException>()->type(),
             std::optional<NetworkErrorType>(NetworkErrorType::invalidCredentials));
}

// Optional parameters are written only when they have a usable value. The rows cover the values on
// the border: empty text, 0 and -1.
void TstPlaybackApi::streamUrl_data() {
    QTest::addColumn<QString>("token");
    QTest::addColumn<QString>("source");
    QTest::addColumn<std::optional<QString>>("session");
    QTest::addColumn<std::optional<QString>>("container");
    QTest::addColumn<std::optional<int64_t>>("start");
    QTest::addColumn<std::optional<int>>("audio");
    QTest::addColumn<QString>("tail");
    QTest::newRow("example")
        << "t"
        << "abc" << std::optional<QString>("s9") << std::optional<QString>("mkv")
        << std::optional<int64_t>() << std::optional<int>(1)
        << "/Videos/123/stream?Static=true&MediaSourceId=abc&DeviceId=d1&PlaySessionId=s9&"
           "Container=mkv&AudioStreamIndex=1&api_key=t";
    // An empty container and a start of 0 are left out just like absent values.
    QTest::newRow("only the fixed pairs")
        << "t"
        << "abc" << std::optional<QString>() << std::optional<QString>("")
        << std::optional<int64_t>(0) << std::optional<int>()
        << "/Videos/123/stream?Static=true&MediaSourceId=abc&DeviceId=d1&api_key=t";
    // Audio index 0 is a real track and must be written, unlike a start of 0. The empty token
    // makes the test remove the token, so api_key is missing too.
    QTest::newRow("audio 0 written, -1 not; start written")
        << ""
        << "abc" << std::optional<QString>("") << std::optional<QString>()
        << std::optional<int64_t>(42) << std::optional<int>(0)
        << "/Videos/123/"
           "stream?Static=true&MediaSourceId=abc&DeviceId=d1&AudioStreamIndex=0&StartTimeTicks=42";
    // A negative index counts as no choice and leaves the parameter out.
    QTest::newRow("negative audio index")
        << ""
        << "abc" << std::optional<QString>() << std::optional<QString>() << std::optional<int64_t>()
        << std::optional<int>(-1) << "/Videos/123/stream?Static=true&MediaSourceId=abc&DeviceId=d1";
    // Values are percent-encoded: a space becomes %20, & becomes %26, = becomes %3D and + becomes
    // %2B. Left as it is, the & in the source id would start a new parameter.
    QTest::newRow("special characters encoded")
        << "a b&c=d"
        << "x&y=z w" << std::optional<QString>("p+q") << std::optional<QString>("mp4")
        << std::optional<int64_t>() << std::optional<int>()
        << "/Videos/123/"
           "stream?Static=true&MediaSourceId=x%26y%3Dz%20w&DeviceId=d1&PlaySessionId=p%2Bq&"
           "Container=mp4&api_key=a%20b%26c%3Dd";
}

void TstPlaybackApi::streamUrl() {
    QFETCH(QString, token);
    QFETCH(QString, source);
    QFETCH(std::optional<QString>, session);
    QFETCH(std::optional<QString>, container);
    QFETCH(std::optional<int64_t>, start);
    QFETCH(std::optional<int>, audio);
    QFETCH(QString, tail);
    // An empty cell stands for a client without a token, not for one with an empty token.
    if (token.isEmpty())
        _api->accessToken.reset();
    else
        _api->accessToken = token;
    // The container comes before the source id in this call, unlike in the table. Both are texts,
    // so a swap would still compile in rows that have a container.
    QCOMPARE(_api->getStreamUrl(QStringLiteral("123"), container, source, session, start, audio),
             _server->url() + tail);
}

// Quality and default width depend on the image type, and a width passed in replaces the default.
void TstPlaybackApi::imageUrl_data() {
    QTest::addColumn<QString>("token");
    QTest::addColumn<std::optional<QString>>("tag");
    QTest::addColumn<QString>("type");
    QTest::addColumn<std::optional<int>>("index");
    QTest::addColumn<std::optional<int>>("width");
    QTest::addColumn<QString>("tail");
    // Backdrops use quality 80 and a width of 1920, while the other types in this table use 90 and
    // a smaller width.
    QTest::newRow("example")
        << "k" << std::optional<QString>("t7") << "Backdrop" << std::optional<int>()
        << std::optional<int>()
        << "/Items/42/Images/Backdrop?quality=80&maxWidth=1920&tag=t7&api_key=k";
    // The index becomes a further path segment, and 1280 takes the place of 1920.
    QTest::newRow("backdrop with a width")
        << "k" << std::optional<QString>() << "Backdrop" << std::optional<int>(2)
        << std::optional<int>(1280)
        << "/Items/42/Images/Backdrop/2?quality=80&maxWidth=1280&api_key=k";
    // Without a token the address keeps an empty api_key, whereas stream and subtitle addresses
    // drop the parameter.
    QTest::newRow("banner without token")
        << "" << std::optional<QString>("b") << "Banner" << std::optional<int>()
        << std::optional<int>() << "/Items/42/Images/Banner?quality=90&maxWidth=600&tag=b&api_key=";
    QTest::newRow("logo") << "k" << std::optional<QString>() << "LogoLight" << std::optional<int>()
                          << std::optional<int>()
                          << "/Items/42/Images/LogoLight?quality=90&maxWidth=500&api_key=k";
    // Index 0 is written into the path as well; only an absent index leaves the segment out.
    QTest::newRow("primary")
        << "k" << std::optional<QString>("p") << "Primary" << std::optional<int>(0)
        << std::optional<int>()
        << "/Items/42/Images/Primary/0?quality=90&maxWidth=600&tag=p&api_key=k";
}

void TstPlaybackApi::imageUrl() {
    QFETCH(QString, token);
    QFETCH(std::optional<QString>, tag);
    QFETCH(QString, type);
    QFETCH(std::optional<int>, index);
    QFETCH(std::optional<int>, width);
    QFETCH(QString, tail);
    if (token.isEmpty())
        _api->accessToken.reset();
    else
        _api->accessToken = token;
    QCOMPARE(_api->getOptimizedImageUrl(QStringLiteral("42"), tag, type, index, width),
             _server->url() + tail);
}

// Covers a plain token, one that needs encoding, and none at all, where the address ends without a
// query.
void TstPlaybackApi::subtitleUrl() {
    QCOMPARE(_api->getSubtitleStreamUrl(QStringLiteral("123"), QStringLiteral("abc"), 3,
                                        QStringLiteral("srt")),
             _server->url() + QStringLiteral("/Videos/123/abc/Subtitles/3/Stream.srt?api_key=t"));
    _api->accessToken = QStringLiteral("a&b c");
    QCOMPARE(_api->getSubtitleStreamUrl(QStringLiteral("123"), QStringLiteral("abc"), 3,
                                        QStringLiteral("ass")),
             _server->url() +
                 QStringLiteral("/Videos/123/abc/Subtitles/3/Stream.ass?api_key=a%26b%20c"));
    _api->accessToken.reset();
    // The slash in the source id becomes %2F. Unencoded it would split the id into two path
    // segments and lead to another route.
    QCOMPARE(_api->getSubtitleStreamUrl(QStringLiteral("1"), QStringLiteral("m/s"), 0,
                                        QStringLiteral("srt")),
             _server->url() + QStringLiteral("/Videos/1/m%2Fs/Subtitles/0/Stream.srt"));
}

ZIRV_TEST_MAIN(TstPlaybackApi)
#include "tst_playback_api.moc"

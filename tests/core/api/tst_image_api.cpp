/*
 * Drives the image and subtitle calls of an API client against a local fake server and checks both
 * ends: the request that went out, and the value, exception or log line that came back. Before a
 * test runs, init builds a new fixture and installs canned routes; a test that needs another
 * answer registers the same route again, which replaces the canned one. A call has to be settled
 * before the server's last recorded request is read, since that entry is taken to belong to it.
 */
#include <QTest>

#include "core/api/image_api_mixin.h"
#include "core/api/localize_error.h"
#include "core/api/subtitle_api_mixin.h"
#include "support/api_failure.h"
#include "support/api_fixture.h"
#include "support/fake_action_routes.h"
#include "support/fake_emby_server.h"
#include "support/log_capture.h"
#include "support/pending_task.h"
#include "support/settle_void.h"
#include "support/test_clock.h"
#include "support/test_main.h"

using Api = EmbyApiWith<ImageApiMixin, SubtitleApiMixin>;
using Query = QList<std::pair<QString, std::optional<QString>>>;

// Lets a FakeReply travel through QTest data columns, which store their cells as QVariant. The
// macro specializes a Qt template, so it has to stand outside the anonymous namespace.
Q_DECLARE_METATYPE(FakeReply)

namespace {
// Letters and digits only, so percent-encoding leaves it unchanged and one plain substring search
// finds it in a request target as well as in a log line. It must stay defined before
// kTokenAddress, which is built from it at start-up.
const QString kSecret = QStringLiteral("ZqT0kenS3cr3t");
const QString kTokenAddress =
    QStringLiteral("http://other.example.com:8096/emby/Items/9/Images/Primary?maxWidth=300&api_key=") +
    kSecret;
// The eight bytes every PNG file starts with, and a little more.
const QByteArray kPng = QByteArray::fromHex("89504e470d0a1a0a0000000d49484452");
}  // namespace

// The fixture is held in an optional so that it can be destroyed and rebuilt between tests without
// a new test object.
class TestImageApi : public QObject {
    Q_OBJECT

    std::optional<ApiFixture> _fixture;

    // Gives a client with no signed-in session. Tests keep it in a local variable, so it is gone
    // before the next init replaces the fixture.
    std::unique_ptr<Api> client() { return _fixture->client<Api>({.signedIn = false}); }

private Q_SLOTS:
    // QTest calls this before each test function and again before each data row. emplace destroys
    // the previous fixture first, so routes overridden in one row do not reach the next.
    void init() {
        _fixture.emplace();
        fake_routes::installImagesAndSubtitles(_fixture->server);
    }

    // The expected counts and names come from the canned routes, so a change to those routes has
    // to be matched here.
    void imageLists() {
        auto api = client();
        auto images = settle(api->getItemImageInfo(QStringLiteral("movie-1")));
        QVERIFY2(!images.failed(), qPrintable(images.errorText()));
        QCOMPARE(images.value().size(), 2);
        QCOMPARE(images.value().at(1).imageIndex, std::optional<int64_t>(0));
        QCOMPARE(_fixture->server.requests().last().rawPath,
                 QByteArray("/emby/Items/movie-1/Images"));

        auto providers = settle(api->getRemoteImageProviders(QStringLiteral("movie-1")));
        QCOMPARE(providers.value().size(), 2);
        QCOMPARE(providers.value().at(1).name, QStringLiteral("FanArt"));

        auto remote = settle(api->getAvailableRemoteImages(QStringLiteral("movie-1"),
                                                           QStringLiteral("Primary"), false));
        QVERIFY2(!remote.failed(), qPrintable(remote.errorText()));
        QCOMPARE(remote.value().size(), 1);
        QCOMPARE(remote.value().first().url, QStringLiteral("https://image.example/a.jpg"));
        // The query is compared as an ordered list of pairs, so the order of parameters matters as
        // well as their values. With no provider given, ProviderName is left out altogether rather
        // than sent empty.
        QCOMPARE(_fixture->server.requests().last().query(),
                 (Query{{"Type", QStringLiteral("Primary")},
                        {"IncludeAllLanguages", QStringLiteral("false")}}));

        // The result is dropped on purpose, as only the request is of interest: the optional
        // provider goes between the type and the language flag, and the flag is spelled as a word.
        settle(api->getAvailableRemoteImages(QStringLiteral("movie-1"), QStringLiteral("Logo"),
                                             true, QStringLiteral("FanArt")));
        QCOMPARE(_fixture->server.requests().last().query(),
                 (Query{{"Type", QStringLiteral("Logo")},
                        {"ProviderName", QStringLiteral("FanArt")},
                        {"IncludeAllLanguages", QStringLiteral("true")}}));

        // Answers with a zero count and no list at all. The client has to turn that into an empty
        // list, not a failure.
        _fixture->server.on("GET", QStringLiteral("/emby/Items/{itemId}/RemoteImages"))
            .reply(FakeReply::rawJson(200, R"({"TotalRecordCount":0})"));
        QVERIFY(settle(api->getAvailableRemoteImages(QStringLiteral("movie-1"),
                                                     QStringLiteral("Primary"), false))
                    .value()
                    .isEmpty());
    }

    // Walks through the four edits in turn, checking the request and, with a count of exactly one,
    // the success line of each kind. The log capture has to exist before the first call, or that
    // call's line would be missed.
    void imageEdits() {
        auto api = client();
        LogCapture log;
        QVERIFY(!settleVoid(api->downloadRemoteImage(
                                QStringLiteral("movie-1"), QStringLiteral("Primary"),
                                QStringLiteral("TheMovieDb"),
                                QStringLiteral("https://image.example/a.jpg?x=1&y=2")))
                     .failed());
        RecordedRequest r = _fixture->server.requests().last();
        QCOMPARE(r.rawPath, QByteArray("/emby/Items/movie-1/RemoteImages/Download"));
        // The picture's address has a query of its own. It must be escaped when it is sent: a bare
        // ampersand would split y=2 off as a fourth pair and cut ImageUrl short after x=1.
        QCOMPARE(r.query(),
                 (Query{{"Type", QStringLiteral("Primary")},
                        {"ProviderName", QStringLiteral("TheMovieDb")},
                        {"ImageUrl", QStringLiteral("https://image.example/a.jpg?x=1&y=2")}}));
        QVERIFY(r.body.isEmpty());
        QCOMPARE(log.linesContaining(QStringLiteral("远程图像已下载: movie-1 (TheMovieDb/Primary)"))
                     .size(),
                 1);

        QVERIFY(!settleVoid(api->uploadItemImage(QStringLiteral("movie-1"),
                                                 QStringLiteral("Backdrop"), kPng))
                     .failed());
        r = _fixture->server.requests().last();
        QCOMPARE(r.method, QByteArray("POST"));
        QCOMPARE(r.rawPath, QByteArray("/emby/Items/movie-1/Images/Backdrop"));
        // The picture travels as base64 text, not as raw bytes; decoding the body must give back
        // the same bytes.
        QCOMPARE(r.body, kPng.toBase64());
        QCOMPARE(QByteArray::fromBase64(r.body), kPng);
        // The call names no content type, and the header reads image/jpeg although these bytes
        // begin like a PNG: it does not follow from the data.
        QCOMPARE(r.header("Content-Type"), QByteArray("image/jpeg"));
        QCOMPARE(log.linesContaining(QStringLiteral("项目图像已上传: movie-1 (Backdrop)")).size(),
                 1);

        QVERIFY(!settleVoid(
                     api->uploadItemImageFromUrl(QStringLiteral("movie-1"), QStringLiteral("Logo"),
                                                 QStringLiteral("https://image.example/logo.png")))
                     .failed());
        r = _fixture->server.requests().last();
        // Without an index the address replaces the first image of the type.
        QCOMPARE(r.rawPath, QByteArray("/emby/Items/movie-1/Images/Logo/0/Url"));
        QCOMPARE(r.queryValue(QStringLiteral("Url")),
                 QStringLiteral("https://image.example/logo.png"));
        QCOMPARE(
            log.linesContaining(QStringLiteral("项目图像已通过 URL 设置: movie-1 (Logo)")).size(),
            1);
        // An explicit index takes the place of the default 0 in the path, so the third backdrop is
        // addressed as Backdrop/2/Url.
        QVERIFY(!settleVoid(api->uploadItemImageFromUrl(
                                QStringLiteral("movie-1"), QStringLiteral("Backdrop"),
                                QStringLiteral("https://image.example/bd.jpg"), 2))
                     .failed());
        QCOMPARE(_fixture->server.requests().last().rawPath,
                 QByteArray("/emby/Items/movie-1/Images/Backdrop/2/Url"));

        QVERIFY(!settleVoid(
                     api->deleteItemImage(QStringLiteral("movie-1"), QStringLiteral("Backdrop"), 2))
                     .failed());
        r = _fixture->server.requests().last();
        QCOMPARE(r.method, QByteArray("DELETE"));
        QCOMPARE(r.rawPath, QByteArray("/emby/Items/movie-1/Images/Backdrop/2"));
        QCOMPARE(log.linesContaining(QStringLiteral("项目图像已删除: movie-1 (Backdrop/2)")).size(),
                 1);
    }

    // Separates a refusal for lack of rights, which has its own error kind, from another client
    // error that falls under the general one. The kinds are stored as int so that the enum needs
    // no registration with Qt's type system.
    void refusedImageEditsRaise_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("kind");
        QTest::newRow("403") << 403 << int(NetworkErrorType::permissionDenied);
        QTest::newRow("404") << 404 << int(NetworkErrorType::requestFailed);
    }
    void refusedImageEditsRaise() {
        QFETCH(int, status);
        QFETCH(int, kind);
        // From here on the canned success routes for the four image edits and the subtitle
        // download are overridden with the row's status. A route left out would still succeed and
        // the check of its error kind would fail.
        _fixture->server.on("POST", QStringLiteral("/emby/Items/{itemId}/RemoteImages/Download"))
            .replyText(status, QStringLiteral("x"));
        _fixture->server.on("POST", QStringLiteral("/emby/Items/{itemId}/Images/{type}"))
            .replyText(status, QStringLiteral("x"));
        _fixture->server
            .on("POST", QStringLiteral("/emby/Items/{itemId}/Images/{type}/{index}/Url"))
            .replyText(status, QStringLiteral("x"));
        _fixture->server.on("DELETE", QStringLiteral("/emby/Items/{itemId}/Images/{type}/{index}"))
            .replyText(status, QStringLiteral("x"));
        _fixture->server
            .on("POST", QStringLiteral("/emby/Items/{itemId}/RemoteSearch/Subtitles/{subtitleId}"))
            .replyText(status, QStringLiteral("x"));
        auto api = client();
        LogCapture log;
        const QString id = QStringLiteral("movie-1");
        QList<PendingTask<bool>> tasks = {
            settleVoid(api->downloadRemoteImage(id, QStringLiteral("Primary"), QStringLiteral("P"),
                                                QStringLiteral("u"))),
            settleVoid(api->uploadItemImage(id, QStringLiteral("Primary"), kPng)),
            settleVoid(
                api->uploadItemImageFromUrl(id, QStringLiteral("Primary"), QStringLiteral("u"))),
            settleVoid(api->deleteItemImage(id, QStringLiteral("Primary"), 0)),
        };
        // Each of the four edits must raise an ApiException of the same kind, so callers can
        // handle a refusal in one way.
        for (PendingTask<bool>& t : tasks)
            QCOMPARE(int(failure(t).kind()), kind);
        // The subtitle download returns a stream index instead of nothing, so it goes through
        // settle and its exception is read from the result by type.
        auto subtitle = settle(
            api->downloadRemoteSubtitle(id, QStringLiteral("src-1"), QStringLiteral("os-1")));
        QCOMPARE(int(subtitle.error<ApiException>()->kind()), kind);
        // The success lines for uploading, setting by URL and deleting all start with this prefix,
        // so a refused edit must leave none behind.
        QVERIFY(log.linesContaining(QStringLiteral("项目图像")).isEmpty());
    }

    // A picture address may carry an access token (an image of this or another
    // server). When the request that hands it to the server fails, and the reply
    // repeats the address, neither the text shown to the user nor the
    // exception's own texts nor any log line holds the token.
    void aFailedImageRequestShowsNoTokenOfItsAddress_data() {
        QTest::addColumn<FakeReply>("reply");
        QTest::addColumn<bool>("fromAddress");  // downloadRemoteImage, else uploadItemImageFromUrl
        const QString address = kTokenAddress;
        // The address comes back inside plain text, inside a JSON message and on its own, so
        // hiding it cannot depend on one reply format. It holds no quotes or backslashes and can
        // therefore be pasted into the JSON unescaped.
        const QList<std::pair<const char*, FakeReply>> replies{
            {"404 repeating the address", FakeReply::text(404, "Not found: " + address)},
            {"400 repeating the address as json",
             FakeReply::rawJson(400, QString(R"({"Message":"Bad image url )" + address + R"("})")
                                         .toUtf8())},
            {"500 repeating the address", FakeReply::text(500, "Failed to fetch " + address)},
            {"403 repeating the address", FakeReply::text(403, address)},
        };
        // Four replies times two calls make eight rows. Those labelled "a remote image" carry true
        // and run downloadRemoteImage.
        for (const auto& [name, reply] : replies) {
            QTest::addRow("%s, from the address", name) << reply << false;
            QTest::addRow("%s, a remote image", name) << reply << true;
        }
    }
    void aFailedImageRequestShowsNoTokenOfItsAddress() {
        QFETCH(FakeReply, reply);
        QFETCH(bool, fromAddress);
        // Both routes get the reply, though a row uses just one of them, so the setup need not
        // depend on the flag.
        _fixture->server.on("POST", QStringLiteral("/emby/Items/{itemId}/RemoteImages/Download"))
            .reply(reply);
        _fixture->server
            .on("POST", QStringLiteral("/emby/Items/{itemId}/Images/{type}/{index}/Url"))
            .reply(reply);
        auto api = client();
        LogCapture log;
        const QString id = QStringLiteral("movie-1");
        PendingTask<bool> request =
            fromAddress ? settleVoid(api->downloadRemoteImage(id, QStringLiteral("Primary"),
                                                              QStringLiteral("P"), kTokenAddress))
                        : settleVoid(api->uploadItemImageFromUrl(id, QStringLiteral("Primary"),
                                                                 kTokenAddress));
        const ApiException e = failure(request);
        // A status proves that the failure came from the server's reply. A broken connection would
        // also raise an error, but the repeated address would then never have been read.
        QVERIFY(e.statusCode().has_value());
        // The token went to the server, so the test would see it if it leaked.
        QVERIFY(_fixture->server.requests().last().rawTarget.contains(kSecret.toUtf8()));
        // Gathers the localized text, the exception's own texts and the captured log into one
        // string, so that a single search covers them all. The token contains no line break, so
        // the separators cannot hide or create a match.
        const QString texts = localizeError(AppLocalizations::english(), e) + u'\n' +
                              e.message() + u'\n' + e.detail() + u'\n' +
                              e.serverMessage().value_or(QString()) + u'\n' +
                              QString::fromUtf8(e.what()) + u'\n' + log.lines().join(u'\n');
        QVERIFY2(!texts.contains(kSecret), qPrintable(texts));
        // A server error is logged with the request's address, the picture's
        // address inside it.
        if (*e.statusCode() >= 500) {
            // Only the two rows with status 500 come here. Finding the logged address shows that
            // the search above had something to look through; an empty log would have passed it
            // without proving anything.
            const QString path = fromAddress ? QStringLiteral("/RemoteImages/Download?")
                                             : QStringLiteral("/Url?Url=");
            QVERIFY2(!log.linesContaining(path).isEmpty(), qPrintable(texts));
        }
    }

    // Search and download share a path shape: the last segment is a language code for the search
    // and a subtitle id for the download.
    void remoteSubtitles() {
        auto api = client();
        auto found =
            settle(api->searchRemoteSubtitles(QStringLiteral("movie-1"), QStringLiteral("chi")));
        QVERIFY2(!found.failed(), qPrintable(found.errorText()));
        QCOMPARE(found.value().size(), 1);
        QVERIFY(found.value().first().isHashMatch);
        QCOMPARE(_fixture->server.requests().last().rawPath,
                 QByteArray("/emby/Items/movie-1/RemoteSearch/Subtitles/chi"));
        QVERIFY(_fixture->server.requests().last().rawQuery.isEmpty());

        // The third argument limits the search to one media source and is sent as MediaSourceId.
        // Without it, as in the call above, the query is empty.
        settle(api->searchRemoteSubtitles(QStringLiteral("movie-1"), QStringLiteral("all"),
                                          QStringLiteral("src-1")));
        QCOMPARE(_fixture->server.requests().last().rawQuery, QByteArray("MediaSourceId=src-1"));

        // The download hands back the index from the server's reply, 3 in the canned route. The
        // media source goes in the query and the body stays empty.
        auto index = settle(api->downloadRemoteSubtitle(
            QStringLiteral("movie-1"), QStringLiteral("src-1"), QStringLiteral("os-123")));
        QCOMPARE(index.value(), 3);
        const RecordedRequest r = _fixture->server.requests().last();
        QCOMPARE(r.method, QByteArray("POST"));
        QCOMPARE(r.rawPath, QByteArray("/emby/Items/movie-1/RemoteSearch/Subtitles/os-123"));
        QCOMPARE(r.rawQuery, QByteArray("MediaSourceId=src-1"));
        QVERIFY(r.body.isEmpty());
    }

    // A successful reply that names no index, be it an empty object, a null or no body at all,
    // gives -1 and is not an error. An index of the wrong type is one: the text "3" is not
    // converted to a number.
    void subtitleIndexReplies_data() {
        QTest::addColumn<FakeReply>("reply");
        QTest::addColumn<int>("index");
        QTest::addColumn<bool>("fails");
        QTest::newRow("empty object") << FakeReply::rawJson(200, "{}") << -1 << false;
        QTest::newRow("null") << FakeReply::rawJson(200, R"({"NewIndex":null})") << -1 << false;
        QTest::newRow("no body") << FakeReply::empty(204) << -1 << false;
        // The 0 is only a filler, since the index is not compared when the call is expected to
        // fail.
        QTest::newRow("a text index")
            << FakeReply::rawJson(200, R"({"NewIndex":"3"})") << 0 << true;
    }
    void subtitleIndexReplies() {
        QFETCH(FakeReply, reply);
        QFETCH(int, index);
        QFETCH(bool, fails);
        _fixture->server
            .on("POST", QStringLiteral("/emby/Items/{itemId}/RemoteSearch/Subtitles/{subtitleId}"))
            .reply(reply);
        auto api = client();
        auto result = settle(api->downloadRemoteSubtitle(
            QStringLiteral("movie-1"), QStringLiteral("src-1"), QStringLiteral("os-1")));
        // Has to come before value() is read: a mismatch ends the test function here, so a call
        // that failed unexpectedly is never asked for its value.
        QCOMPARE(result.failed(), fails);
        if (!fails)
            QCOMPARE(result.value(), index);
    }
};

ZIRV_TEST_MAIN(TestImageApi, zirv_test::Setup::PathsAndLogger)
#include "tst_image_api.moc"
